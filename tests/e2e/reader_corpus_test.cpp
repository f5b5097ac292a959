// Real books: 坊っちゃん read over both backgrounds (with screenshots for people to look at),
// and the largest novel of the corpus, whose book runs past a thousand pages.
#include <gtest/gtest.h>
#include <algorithm>

#include "program/page_background.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

class ReaderCorpus : public ReaderTest {
 protected:
  // Converts a novel of the corpus into `book`; false when it makes no page.
  bool convert_novel(const char* file, std::string_view book) {
    pages = convert(book, read_file(corpus_dir() / "novels" / file));
    return pages > 0;
  }

  // What a plain count of the book's lines gives, 22 to a page.
  int plain_page_count(std::string_view book) const {
    std::string bytes = read_file(dir / book);
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n') / 22);
  }

  std::filesystem::path screenshot(const char* name) {
    std::filesystem::path shots = build_dir() / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(host.save_png(shots / name));
    return shots / name;
  }

  int pages = 0;
};

TEST_F(ReaderCorpus, BotchanReadsOverTheBookAndTheManuscriptPaper) {
  ASSERT_TRUE(convert_novel("botchan.txt", "BOTCHAN.SRN"));
  program.state.selected_button = BUTTON_NEXT;
  program.state.book_title = sj("坊っちゃん");
  host.set_start(DateTime{2026, 12, 20, 0, 21, 30, 0, 0});  // an evening's reading
  int shown_total = 0, on_book = 0, on_paper = 0;
  bool book_page = false, paper_page = false;
  uint8_t strip = 0;
  read("BOTCHAN.SRN", 1,
       {{keys("\r\r\r\r"),
         [&] {
           shown_total = std::stoi(host.row_text(25).substr(10, 4));
           on_book = page_shown();
           book_page = page_on_screen("BOTCHAN.SRN", on_book);
           screenshot("reader_botchan_book.png");
         }},
        // The function menu: "背景変更", then "原稿用紙".
        {keys(std::string("\x08\x08\r") + "\x0A\x0A\x0A\x0A\x0A\r\x0A\x0A\r" + "\x0C\x0C"), [&] {
           on_paper = page_shown();
           paper_page = page_on_screen("BOTCHAN.SRN", on_paper);
           strip = host.machine().plane.point(64, 100);
           screenshot("reader_botchan_manuscript.png");
         }}});
  EXPECT_EQ(pages, plain_page_count("BOTCHAN.SRN"));
  EXPECT_EQ(program.state.total_pages, pages);
  EXPECT_EQ(shown_total, pages);
  EXPECT_EQ(on_book, 5);
  EXPECT_TRUE(book_page);
  EXPECT_EQ(on_paper, 5);
  EXPECT_TRUE(paper_page);
  EXPECT_EQ(strip, LINES_ENTRY);
}

TEST_F(ReaderCorpus, ABookOfMoreThanAThousandPagesOpensAtItsLastPage) {
  ASSERT_TRUE(convert_novel("large-2mb.txt", "LARGE.SRN"));
  ASSERT_GT(pages, 999);
  EXPECT_EQ(pages, plain_page_count("LARGE.SRN"));
  program.state.book_title = sj("長編");
  std::string page_line;
  int shown = 0;
  bool last_page = false;
  // A history record that names a page the book does not have.
  EXPECT_EQ(read("LARGE.SRN", 9999,
                 {{{},
                   [&] {
                     page_line = host.row_text(25).substr(0, 25);
                     shown = page_shown();
                     last_page = page_on_screen("LARGE.SRN", pages);
                   }}}),
            READER_QUIT);
  EXPECT_EQ(shown, pages);
  EXPECT_TRUE(last_page);
  const std::string number = std::to_string(pages);
  EXPECT_EQ(page_line, "100% Page " + number + " / " + number + "    ");
  std::string history = sjis_to_utf8(read_file(dir / "SORAN.DAT"));
  EXPECT_NE(history.find(number + "," + number + ",LARGE.SRN,長編\r\n"), std::string::npos)
      << history;
}

}  // namespace
}  // namespace soran::test
