// A real book, saved as UTF-8 the way most texts are today, converted through the chooser: the
// book must be the one its Shift-JIS original gives.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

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

  int pages = 0;
  std::string expected = batch_converted(original, program.settings, &pages);
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(same_bytes(read_file(work / "BOTCHAN.SRN"), expected));
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].total_pages, pages);
  // The batch converter reads the UTF-8 copy the same way.
  EXPECT_TRUE(same_bytes(batch_converted(work / "BOTCHAN.TXT", program.settings), expected));
}

}  // namespace
}  // namespace soran::test
