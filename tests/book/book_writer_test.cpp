// The book file as the page loop writes it, byte for byte.
#include <gtest/gtest.h>

#include "book/book_file.h"
#include "book/book_writer.h"
#include "convert_test_helpers.h"

namespace soran::test {
namespace {

// Runs write_book over sources made on the spot and compares the finished file with pages built by
// hand. convert() does the round trip: source to disk, conversion, close and read back, with the
// page and progress pairs of the callback kept beside the book. The arithmetic rests on 22 lines
// of 75 bytes, 1650 to a page, so a test can pick out a page by its offset. The last test does
// without convert(), since it has to limit the output file before writing.
const std::string BLANK_LINE = std::string(73, ' ') + "\r\n";

// `number` comes already padded to three places. The line is then 28 + 16 + 29 = 73 characters and
// CR LF, 75 bytes like a row; four digits make it 76.
std::string separator_line(const char* number) {
  return std::string(28, ' ') + "<<< Page " + number + " >>>" + std::string(29, ' ') + "\r\n";
}

std::string blank_page(const char* number) {
  std::string page;
  for (int i = 0; i < 21; ++i) page += BLANK_LINE;
  return page + separator_line(number);
}

struct Written {
  BookWriteResult result;
  std::string book;
  std::vector<std::pair<int, uint32_t>> progress;  // what the per-page callback saw
};

// `dir` is declared before the two files, so they are destroyed first.
Written convert(std::string_view source, const ConversionOptions& settings = {}) {
  TempDir dir;
  write_file(dir / "SOURCE.TXT", source);
  auto in = TextFile::open((dir / "SOURCE.TXT").string(), TextFile::Mode::Read);
  auto out = TextFile::open((dir / "BOOK.SRN").string(), TextFile::Mode::Write);
  EXPECT_TRUE(in && out);
  Written w;
  if (!in || !out) return w;
  // The empty source must still report 0 to the callback, so write_book has to set the counter
  // itself.
  uint32_t progress = 12345;  // a leftover of an earlier run
  PageGrid grid;
  w.result = write_book(*in, *out, settings, progress, grid,
                        [&](int page, uint32_t count) { w.progress.emplace_back(page, count); });
  // Closing comes before reading back, so that buffered output is in the file and a late write
  // error shows here.
  EXPECT_TRUE(out->close());
  w.book = read_file(dir / "BOOK.SRN");
  return w;
}

int separators(const std::string& book) {
  int n = 0;
  for (size_t at = book.find("<<< Page "); at != std::string::npos;
       at = book.find("<<< Page ", at + 1))
    ++n;
  return n;
}

TEST(PageSeparator, NumberedInThreePlacesAndMoreFromPageOneThousand) {
  // The separator ends in a bare LF, 74 bytes in all; in the book the line ends in CR LF.
  EXPECT_EQ(page_separator(1),
            std::string(28, ' ') + "<<< Page   1 >>>" + std::string(29, ' ') + "\n");
  EXPECT_EQ(page_separator(7).substr(28, 16), "<<< Page   7 >>>");
  EXPECT_EQ(page_separator(999).size(), 74u);
  EXPECT_EQ(page_separator(1000).size(), 75u);
  EXPECT_EQ(page_separator(1000).substr(28, 17), "<<< Page 1000 >>>");
}

TEST(WriteBook, AnEmptySourceMakesOneBlankPage) {
  Written w = convert("");
  EXPECT_TRUE(w.result.ok);
  EXPECT_EQ(w.result.pages, 1);
  EXPECT_EQ(w.book, blank_page("  1"));
  EXPECT_EQ(w.progress, (std::vector<std::pair<int, uint32_t>>{{1, 0}}));
}

TEST(WriteBook, RowsOfTheGridThenTheSeparator) {
  Written w = convert(sj("あい") + "\r\n" + sj("」") + "\r\n");
  ASSERT_EQ(w.result.pages, 1);
  std::string expected;
  expected += std::string(71, ' ') + sj("あ") + "\r\n";
  expected += std::string(71, ' ') + sj("い") + "\r\n";
  // 」 is the second line of the source, yet it stands in the first column, right below い, and in
  // its vertical form.
  expected += std::string(71, ' ') + "\xEB\xD3\r\n";
  for (int i = 3; i < 21; ++i) expected += BLANK_LINE;
  expected += separator_line("  1");
  EXPECT_EQ(w.book, expected);
  // Of the 10 source bytes 8 are counted: three characters of two bytes and two line ends of one,
  // without their CRs.
  EXPECT_EQ(w.progress, (std::vector<std::pair<int, uint32_t>>{{1, 8}}));
}

TEST(WriteBook, WhenTheSourceRunsOut) {
  const std::string full_page = kanji_run(400);
  struct Case {
    const char* name;
    std::string source;
    int pages;
  };
  // 400 kanji fill 20 columns of 20. In the last case 380 fill 19 columns and the empty line takes
  // the twentieth.
  const Case cases[] = {
      {"a last line that fills the page and ends in a line end: one more, blank, page",
       full_page + "\r\n", 2},
      {"the same without the line end: no blank page", full_page, 1},
      {"a last line without line end that does not fit goes on", full_page + kanji(400), 2},
      {"an empty line that fills the page leaves the end unmet", kanji_run(380) + "\n\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Written w = convert(c.source);
    EXPECT_TRUE(w.result.ok);
    EXPECT_EQ(w.result.pages, c.pages);
    EXPECT_EQ(separators(w.book), c.pages);
    EXPECT_EQ(w.book.size(), static_cast<size_t>(c.pages) * 22 * 75);
  }
  Written goes_on = convert(full_page + kanji(400));
  EXPECT_EQ(goes_on.book.substr(22 * 75, 75), std::string(71, ' ') + kanji(400) + "\r\n");
  Written blank = convert(full_page + "\r\n");
  EXPECT_EQ(blank.book.substr(22 * 75), blank_page("  2"));
}

TEST(WriteBook, PagesFromOneThousandHaveALongerSeparator) {
  // A half-width letter takes a whole cell, so 400,000 of them fill exactly 1000 pages, and with
  // no line end no blank page follows.
  Written w = convert(std::string(1000 * 400, 'a'));
  ASSERT_EQ(w.result.pages, 1000);
  EXPECT_EQ(w.book.size(), 1000u * 22 * 75 + 1);
  EXPECT_EQ(w.book.substr(w.book.size() - 76), separator_line("1000"));
  EXPECT_EQ(w.book.substr(998 * 22 * 75 + 21 * 75, 75), separator_line("999"));
  ASSERT_EQ(w.progress.size(), 1000u);
  EXPECT_EQ(w.progress[499], (std::pair<int, uint32_t>{500, 500 * 400}));
}

TEST(WriteBook, AFailedWriteIsReportedAsFailure) {
  TempDir dir;
  write_file(dir / "SOURCE.TXT", kanji_run(2000));
  auto in = TextFile::open((dir / "SOURCE.TXT").string(), TextFile::Mode::Read);
  // The whole book needs five pages, 8250 bytes. The limits fall at the very start, inside page 1,
  // at the exact end of page 3 and 100 bytes into page 5.
  for (uint64_t room : {0u, 1000u, 22u * 75 * 3, 22u * 75 * 4 + 100}) {
    SCOPED_TRACE(room);
    // The runs share one source, so it is rewound before the next conversion.
    ASSERT_TRUE(in->seek(0));
    auto book = TextFile::open((dir / "BOOK.SRN").string(), TextFile::Mode::Write);
    book->limit_growth(room);  // a disk with this much room left
    uint32_t progress = 0;
    PageGrid grid;
    BookWriteResult result = write_book(*in, *book, ConversionOptions{}, progress, grid);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(book->close());
  }
}

}  // namespace
}  // namespace soran::test
