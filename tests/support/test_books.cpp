/*
 * Makes a book by passing a source file through write_book, recording failures in the running
 * test.
 */
#include "support/test_books.h"

#include <gtest/gtest.h>

#include "book/book_writer.h"
#include "book/page_grid.h"
#include "machine/text_file.h"

namespace soran::test {

int write_test_book(const std::filesystem::path& source, const std::filesystem::path& book,
                    const Settings& settings) {
  auto in = TextFile::open(source.string(), TextFile::Mode::Read);
  auto out = TextFile::open(book.string(), TextFile::Mode::Write);
  // ASSERT_TRUE needs a void function, so the failure is recorded here and the next line does the
  // leaving.
  EXPECT_TRUE(in && out) << source << " -> " << book;
  if (!in || !out) return 0;
  uint32_t progress = 0;
  PageGrid grid;
  BookWriteResult result = write_book(*in, *out, conversion_options(settings), progress, grid);
  EXPECT_TRUE(result.ok && out->close()) << book;
  return result.ok ? result.pages : 0;
}

}  // namespace soran::test
