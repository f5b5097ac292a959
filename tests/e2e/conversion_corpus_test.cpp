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
      [&] {
        EXPECT_EQ(line(47, 10), "青空文庫の注記を");
        type("\r");  // tidied, as the batch converter tidies it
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

// 坊っちゃん tidied: page 1 is the title, the author and the first lines of the story, not the
// legend of the notation; a screenshot of it is kept for people to look at.
TEST_F(ConversionCorpus, TidiedBotchanOpensOnItsStory) {
  fs::path corpus = corpus_dir();
  write_file(work / "BOTCHAN.TXT", read_file(corpus / "novels" / "botchan.txt"));
  settings.source_ext = "TXT";
  std::vector<std::string> columns;  // page 1 as it reads, column by column from the right
  bool done = run({
      [&] {
        press(EditKey::Down);
        press(EditKey::Down);
        type("\r");
      },
      [&] { type("\r"); },
      [&] { type_title("坊っちゃん"); },
      [&] {
        EXPECT_EQ(text(18, 25, 3), "  1") << line(1, 25);
        for (int column = 72; column >= 9; column -= 3) {
          std::string cells;
          for (int row = 3; row <= 23; ++row) cells += text(column, row, 2);
          columns.push_back(cells);
        }
        fs::path shots = build_dir() / "screenshots";
        fs::create_directories(shots);
        EXPECT_TRUE(host.save_png(shots / "conversion_botchan_tidied.png"));
      },
  });
  EXPECT_TRUE(done);
  ASSERT_GE(columns.size(), 8u);
  auto trimmed = [](std::string s) {
    while (s.ends_with(" ")) s.pop_back();
    return s;
  };
  // The title and the author each in a column of their own, an empty column between them (under
  // rule A a line that ends in a kanji would otherwise run on into the next).
  EXPECT_EQ(trimmed(columns[0]), "坊っちゃん");
  EXPECT_EQ(trimmed(columns[1]), "");
  EXPECT_EQ(trimmed(columns[2]), "夏目漱石");
  std::string page;
  for (const std::string& c : columns) page += trimmed(c);
  // The chapter heading indented by five, then the story.
  EXPECT_NE(page.find("夏目漱石　　　　　一　親譲りの無鉄砲で小供の時から損ばかりしている"), std::string::npos) << page;
  EXPECT_EQ(page.find("記号"), std::string::npos) << "the legend is gone";
  EXPECT_EQ(page.find("《"), std::string::npos);
  EXPECT_TRUE(same_bytes(read_file(work / "BOTCHAN.SRN"), batch_converted(corpus / "novels" / "botchan.txt", {})));
}

}  // namespace
}  // namespace soran::test
