#include <gtest/gtest.h>

#include "text/printable.h"

namespace soran {
namespace {

TEST(Printable, ControlCharactersAreWrittenOut) {
  EXPECT_EQ(escape_control_characters("\x1B]0;X\x07.txt"), "\\x1B]0;X\\x07.txt");
  EXPECT_EQ(escape_control_characters("a\tb\x7F\n"), "a\\x09b\\x7F\\x0A");
  // A C1 control in UTF-8 (U+009B, which some terminals obey as an escape sequence's start) goes
  // as its two bytes; other characters, Japanese included, stay.
  EXPECT_EQ(escape_control_characters("\xC2\x9B" "2J \xC2\xA9 \xE6\x9C\xAC"), "\\xC2\\x9B2J \xC2\xA9 \xE6\x9C\xAC");
  EXPECT_EQ(escape_control_characters("\xC2"), "\xC2");
}

}  // namespace
}  // namespace soran
