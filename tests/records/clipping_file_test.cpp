// The clipping file: its lines byte for byte, an append that is stored whole or not at all,
// and the line table of the viewer.
#include <gtest/gtest.h>
#include <filesystem>

#include "records/clipping_file.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

using test::read_file;
using test::write_file;

const std::string BLANK(42, ' ');

class ClippingFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  DosServices dos{dir.path().string(), {}, dir.path().string()};

  static std::string column(char fill) { return std::string(42, fill); }
};

TEST_F(ClippingFileTest, AClippingIsItsHeaderABlankLineItsColumnsAndABlankLine) {
  EXPECT_EQ(clipping_header(7), sj("=-=-=-=-=-= 切り抜きページ   7 =-=-=-=-=-="));
  EXPECT_EQ(clipping_header(7).size(), 42u);
  EXPECT_EQ(clipping_header(123), sj("=-=-=-=-=-= 切り抜きページ 123 =-=-=-=-=-="));

  ASSERT_EQ(append_clipping(dos, "A:NOVEL.CUT", clipping_text(7, {column('a')})), ClippingAppend::Appended);
  ASSERT_EQ(append_clipping(dos, "A:NOVEL.CUT", clipping_text(12, {column('b'), column('c')})),
            ClippingAppend::Appended);
  EXPECT_EQ(read_file(dir / "NOVEL.CUT"),
            clipping_header(7) + "\r\n" + BLANK + "\r\n" + column('a') + "\r\n" + BLANK + "\r\n" +
                clipping_header(12) + "\r\n" + BLANK + "\r\n" + column('b') + "\r\n" + column('c') + "\r\n" +
                BLANK + "\r\n");
}

TEST_F(ClippingFileTest, AFullDiskLeavesTheFileAsItWas) {
  const std::string clipping = clipping_text(3, {column('x'), column('y')});
  // Room for nothing, for part of the header, and for all but the last byte.
  for (uint64_t room : {uint64_t{0}, uint64_t{10}, uint64_t{clipping.size() + 5 - 1}}) {
    SCOPED_TRACE(room);
    write_file(dir / "KEPT.CUT", "an earlier clipping\r\n\x1A");
    std::filesystem::remove(dir / "NEW.CUT");
    dos.simulate_free_space(1, room);
    EXPECT_EQ(append_clipping(dos, "KEPT.CUT", clipping), ClippingAppend::NotWritten);
    EXPECT_EQ(read_file(dir / "KEPT.CUT"), "an earlier clipping\r\n\x1A");
    // A book without clippings has none after the failure either.
    EXPECT_EQ(append_clipping(dos, "NEW.CUT", clipping), ClippingAppend::NotWritten);
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW.CUT"));
  }
  // With just enough room the clipping goes in whole.
  dos.simulate_free_space(1, clipping.size() + 5);
  EXPECT_EQ(append_clipping(dos, "NEW.CUT", clipping), ClippingAppend::Appended);
  EXPECT_EQ(read_file(dir / "NEW.CUT").size(), clipping.size() + 5);  // five lines, each with its CR
}

TEST_F(ClippingFileTest, AFileThatCannotBeOpenedIsReported) {
  std::filesystem::create_directory(dir / "NOVEL.CUT");
  EXPECT_EQ(append_clipping(dos, "NOVEL.CUT", clipping_text(1, {column('z')})), ClippingAppend::NotOpened);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "NOVEL.CUT"));
  EXPECT_EQ(append_clipping(dos, "A:\\NO\\NOVEL.CUT", clipping_text(1, {column('z')})), ClippingAppend::NotOpened);
}

TEST_F(ClippingFileTest, TheLineTableEndsWithTheEndOfTheFileOrItsThousandthLine) {
  struct Case {
    std::string bytes;
    std::vector<int64_t> starts;
  };
  const Case cases[] = {
      {"", {0}},
      {"ab\r\ncd\r\n", {0, 4, 8}},
      {"ab\r\ncd", {0, 4}},  // a last line without its line end shows in place of the empty line
      // A line of 50 bytes counts as two: 44 bytes, then the rest.
      {std::string(50, 'q') + "\r\nz\r\n", {0, 44, 52, 55}},
  };
  for (const Case& c : cases) {
    write_file(dir / "LINES.CUT", c.bytes);
    auto file = dos.open_text("LINES.CUT", TextFile::Mode::Read);
    ASSERT_TRUE(file);
    EXPECT_EQ(index_clipping_lines(*file), c.starts) << c.bytes;
  }

  std::string many;
  for (int i = 1; i <= 1100; ++i) many += "LINE " + std::to_string(10000 + i).substr(1) + "\r\n";
  write_file(dir / "LINES.CUT", many);
  auto file = dos.open_text("LINES.CUT", TextFile::Mode::Read);
  ASSERT_TRUE(file);
  std::vector<int64_t> starts = index_clipping_lines(*file);
  ASSERT_EQ(starts.size(), 1000u);
  EXPECT_EQ(read_clipping_line(*file, starts[0]), "LINE 0001");
  EXPECT_EQ(read_clipping_line(*file, starts[999]), "LINE 1000");
}

}  // namespace
}  // namespace soran
