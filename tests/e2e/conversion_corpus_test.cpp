// A real book, saved as UTF-8 the way most texts are today, converted through the chooser: the
// book must be the one its Shift-JIS original gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/book_writer.h"
#include "e2e/chooser_fixture.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

class ConversionCorpus : public ChooserRun {};

TEST_F(ConversionCorpus, Utf8CopyOfABookGivesTheBookOfItsOriginal) {
  fs::path corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "the corpus of books is absent";
  fs::path original = corpus / "novels" / "botchan.txt";
  std::string sjis = read_file(original);
  ASSERT_FALSE(sjis.empty());
  write_file(work / "BOTCHAN.TXT", sjis_to_utf8(sjis));  // no byte-order mark
  settings.source_ext = "TXT";
  settings.to_full_width = 1;

  bool done = run({
      [&] {
        press(EditKey::Down);
        press(EditKey::Down);
        type("\r");
      },
      [&] { type_title("坊っちゃん"); },
  });
  EXPECT_TRUE(done);

  TempDir scratch;
  auto in = TextFile::open(original.string(), TextFile::Mode::Read);
  auto out = TextFile::open((scratch / "BOOK.SRN").string(), TextFile::Mode::Write);
  ASSERT_TRUE(in && out);
  uint32_t progress = 0;
  PageGrid grid;
  BookWriteResult expected = write_book(*in, *out, program.settings, progress, grid);
  ASSERT_TRUE(expected.ok && out->close());
  EXPECT_TRUE(same_bytes(read_file(work / "BOTCHAN.SRN"), read_file(scratch / "BOOK.SRN")));
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].total_pages, expected.pages);
}

}  // namespace
}  // namespace soran::test
