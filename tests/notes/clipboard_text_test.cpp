#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notes/cut_clipping.h"

namespace soran {
namespace {

// A book may hold any byte; what reaches the desktop's clipboard (and, in a terminal, the
// terminal's clipboard sequence) never holds a control character that could act there.
TEST(ClipboardText, ControlCharactersOfAColumnBecomeSpaces) {
  const std::vector<std::string> columns = {
      "\x82\xA0\x1B]0;X\x07\x82\xA2  ",  // あ ESC ] 0 ; X BEL い, blank cells at its end
      "a\x7F" "b\tc\rd",
  };
  EXPECT_EQ(clipboard_text(columns), "\xE3\x81\x82 ]0;X \xE3\x81\x84\na b c d");
}

}  // namespace
}  // namespace soran
