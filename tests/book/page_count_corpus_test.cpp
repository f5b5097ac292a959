// Every book the converter makes from a real text is read back with exactly the pages it wrote:
// the reader's count of 22 line reads to a page agrees with the separators in the file, whatever
// the text holds (ruby, notes, long lines, half-width kana), under both line-break rules.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book_writer.h"
#include "book/page_table.h"
#include "support/test_support.h"

namespace soran::test {
namespace {

// The separator lines of a book: " <<< Page " somewhere in a line of its own.
int separators(const std::string& bytes) {
  int n = 0;
  for (size_t at = bytes.find("<<< Page "); at != std::string::npos;
       at = bytes.find("<<< Page ", at + 1))
    ++n;
  return n;
}

TEST(PageCountCorpus, TheReaderCountsThePagesTheConverterWrote) {
  std::vector<std::filesystem::path> texts = corpus_files();
  ASSERT_FALSE(texts.empty());
  TempDir dir;
  const std::string book_path = (dir / "BOOK.SRN").string();
  for (int rule : {1, 0}) {
    ConversionOptions settings;
    settings.break_rule = rule;
    for (const auto& text : texts) {
      SCOPED_TRACE(text.filename().string() + (rule == 1 ? " rule A" : " rule B"));
      auto source = TextFile::open(text.string(), TextFile::Mode::Read);
      auto book = TextFile::open(book_path, TextFile::Mode::Write);
      ASSERT_TRUE(source && book);
      uint32_t progress = 0;
      PageGrid grid;
      BookWriteResult written = write_book(*source, *book, settings, progress, grid);
      ASSERT_TRUE(written.ok && book->close());

      auto reading = TextFile::open(book_path, TextFile::Mode::Read);
      PageTable table;
      EXPECT_EQ(count_pages(*reading, table), written.pages);
      EXPECT_EQ(separators(read_file(book_path)), written.pages);
      EXPECT_EQ(table.entry(written.pages + 1),
                static_cast<int64_t>(std::filesystem::file_size(book_path)));
    }
  }
}

}  // namespace
}  // namespace soran::test
