#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "book/page_table.h"
#include "support/test_support.h"

namespace soran::test {
namespace {

// One row of a page as the converter writes it: 73 bytes and CR LF.
std::string book_row(char fill) {
  return std::string(73, fill) + "\r\n";
}

// `pages` complete pages, each 21 rows and its separator, as bytes on disk.
std::string book_bytes(int pages) {
  std::string bytes;
  for (int p = 1; p <= pages; ++p) {
    for (int r = 0; r < 21; ++r) bytes += book_row(static_cast<char>('a' + (p + r) % 26));
    std::string separator = page_separator(p);
    separator.insert(separator.size() - 1, 1, '\r');
    bytes += separator;
  }
  return bytes;
}

struct Counted {
  int pages;
  std::vector<int64_t> entries;  // entries 0 .. pages + 1
};

Counted count(const std::string& bytes) {
  TempDir dir;
  write_file(dir / "BOOK.SRN", bytes);
  auto file = TextFile::open((dir / "BOOK.SRN").string(), TextFile::Mode::Read);
  EXPECT_NE(file, nullptr);
  PageTable table;
  Counted result{count_pages(*file, table), {}};
  for (int n = 0; n <= result.pages + 1; ++n) result.entries.push_back(table.entry(n));
  return result;
}

constexpr int64_t PAGE_BYTES = 22 * 75;

TEST(PageCount, CountsEveryGroupOf22LineReads) {
  struct Case {
    const char* what;
    std::string bytes;
    int pages;
    int64_t last_entry;  // entry pages + 1: where the last complete page ends
  };
  const std::string two = book_bytes(2);
  const std::string three = book_bytes(3);
  const std::vector<Case> cases = {
      {"one page", book_bytes(1), 1, PAGE_BYTES},
      {"k full pages", three, 3, 3 * PAGE_BYTES},
      // The read that finds the end of the file stands in for the missing separator.
      {"last page without its separator", two.substr(0, two.size() - 75), 2, 2 * PAGE_BYTES - 75},
      {"file ending inside a page", two + book_row('x') + book_row('y'), 2, 2 * PAGE_BYTES},
      {"last row without its line end", two.substr(0, two.size() - 77), 1, PAGE_BYTES},
      {"empty file", "", 0, 0},
      {"fewer lines than a page", book_row('a') + book_row('b'), 0, 0},
      // Everything after a 1Ah byte is not part of the text.
      {"1Ah after the first page", book_bytes(1) + "\x1A" + book_bytes(1), 1, PAGE_BYTES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Counted counted = count(c.bytes);
    EXPECT_EQ(counted.pages, c.pages);
    EXPECT_EQ(counted.entries[0], 0);
    EXPECT_EQ(counted.entries[1], 0);
    EXPECT_EQ(counted.entries.back(), c.last_entry);
  }
}

TEST(PageCount, EntriesAreTheStartsOfThePages) {
  Counted counted = count(book_bytes(4));
  ASSERT_EQ(counted.pages, 4);
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(counted.entries[static_cast<size_t>(n)], (n - 1) * PAGE_BYTES) << n;
}

TEST(PageCount, LongLinesCountOnceForEveryPieceOf80Bytes) {
  // 200 bytes are three pieces (80, 80, 40 and its line end): with 19 short lines they make the
  // 22 reads of a page, and the page ends after them.
  std::string bytes = std::string(200, 'x') + "\r\n";
  for (int i = 0; i < 19; ++i) bytes += "y\r\n";
  bytes += "z\r\n";
  Counted counted = count(bytes);
  EXPECT_EQ(counted.pages, 1);
  EXPECT_EQ(counted.entries[2], 202 + 19 * 3);
}

TEST(PageCount, BooksOfMoreThan998PagesKeepEveryPage) {
  const int pages = 1003;
  Counted counted = count(book_bytes(pages));
  ASSERT_EQ(counted.pages, pages);
  // From page 1000 on the separator is one byte longer.
  EXPECT_EQ(counted.entries[1000], 999 * PAGE_BYTES);
  EXPECT_EQ(counted.entries[1001], 1000 * PAGE_BYTES + 1);
  EXPECT_EQ(counted.entries[pages + 1], pages * PAGE_BYTES + (pages - 999));
}

TEST(PageCount, BooksOfMoreThan32767PagesKeepEveryPage) {
  // Page counting reads lines, whatever they hold: 22 short lines make a page.
  const int pages = 40'000;
  std::string bytes;
  for (int i = 0; i < pages * 22; ++i) bytes += "x\r\n";
  Counted counted = count(bytes);
  ASSERT_EQ(counted.pages, pages);
  EXPECT_EQ(counted.entries[32768], 32767 * 22 * 3);
  EXPECT_EQ(counted.entries[pages + 1], static_cast<int64_t>(bytes.size()));
}

TEST(PageCount, ReportsEveryPageAsItIsCounted) {
  TempDir dir;
  write_file(dir / "BOOK.SRN", book_bytes(3));
  auto file = TextFile::open((dir / "BOOK.SRN").string(), TextFile::Mode::Read);
  ASSERT_NE(file, nullptr);
  PageTable table;
  std::vector<int> reported;
  count_pages(*file, table, [&](int pages) { reported.push_back(pages); });
  EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
}

TEST(PageCount, CountingAgainStartsAfresh) {
  TempDir dir;
  write_file(dir / "A.SRN", book_bytes(3));
  write_file(dir / "B.SRN", book_bytes(1));
  PageTable table;
  auto a = TextFile::open((dir / "A.SRN").string(), TextFile::Mode::Read);
  auto b = TextFile::open((dir / "B.SRN").string(), TextFile::Mode::Read);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(count_pages(*a, table), 3);
  EXPECT_EQ(count_pages(*b, table), 1);
  EXPECT_EQ(table.total_pages(), 1);
  EXPECT_EQ(table.entry(2), PAGE_BYTES);
}

}  // namespace
}  // namespace soran::test
