/*
 * Writes short texts to disk, indexes them and checks where the viewer's lines begin. A line
 * longer than 80 bytes is split into pieces, and each piece counts as a line. last_line() is a
 * zero-based number, one less than the count of pieces.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "chooser/text_viewer.h"
#include "support/test_support.h"

namespace soran {
namespace {

using test::TempDir;
using test::write_file;

std::string repeated(std::string_view line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line;
  return text;
}

// Gives an empty index if the file cannot be opened, so that the caller's comparison can fail
// without a null file being read.
LineIndex index_of(const TempDir& dir, std::string_view text) {
  write_file(dir / "F.TXT", text);
  auto file = TextFile::open((dir / "F.TXT").string(), TextFile::Mode::Read);
  return file ? index_lines(*file) : LineIndex{};
}

TEST(LineIndex, CountsPiecesOfEightyBytesUpToAThousand) {
  struct Case {
    const char* what;
    std::string text;
    int last_line;
  };
  const Case cases[] = {
      {"empty file: one empty line", "", 0},
      {"a lone line end: a marked line and an empty one", "\r\n", 1},
      {"no final line end: the last line is the last", "one\r\ntwo", 1},
      {"ten lines with line ends: an empty eleventh", repeated("line\r\n", 10), 10},
      {"a line of 100 bytes: two pieces and the empty end", std::string(100, 'y') + "\r\n", 2},
      {"a line of 80 bytes: its line end is a piece of its own", std::string(80, 'z') + "\r\n", 2},
      {"1200 lines: only the first thousand", repeated("l\r\n", 1200), VIEWER_MAX_LINES - 1},
      {"1Ah ends the text", "a\r\nb\x1A" "c\r\nd\r\n", 1},
  };
  TempDir dir;
  for (const Case& c : cases) EXPECT_EQ(index_of(dir, c.text).last_line(), c.last_line) << c.what;
}

TEST(LineIndex, StartsAreDiskPositionsOfEachPiece) {
  TempDir dir;
  LineIndex index = index_of(dir, "ab\r\n" + std::string(85, 'c') + "\r\nd");
  // The first line takes 4 bytes with its CR LF. The 85 bytes split into 80, which end at 84, and
  // 5 with CR LF, which end at 91. The final "d" has no line end, so no empty piece follows it.
  EXPECT_EQ(index.starts, (std::vector<int64_t>{0, 4, 84, 91}));
}

}  // namespace
}  // namespace soran
