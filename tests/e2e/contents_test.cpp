// The contents of a book: its headings by level with their pages, one entry for a heading set
// over several columns, the bar on the heading at or before the page shown, CR and ESC, and the
// first page and the page last recorded, which every book offers, headings or not.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "book/book_search.h"
#include "book/search_key.h"
#include "reader/button_bar.h"
#include "reader/contents_window.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

constexpr int FIRST_ROW = 5;  // of the list in the window

class Contents : public ReaderTest {
 protected:
  static PlacedAnnotation heading(HeadingLevel level, int page, std::string_view utf8, int slot = 71) {
    PlacedAnnotation a;
    a.kind = AnnotationKind::Heading;
    a.style = static_cast<uint8_t>(level);
    a.page = page;
    a.slot = slot;
    a.text = sj_text(utf8);
    return a;
  }
  // List row `row` as its text and its page: "第一章|1頁".
  std::string entry(int row) const {
    std::string page = line(60, FIRST_ROW + row, 69);
    page.erase(0, page.find_first_not_of(' '));
    return line(12, FIRST_ROW + row, 57) + "|" + page;
  }
  bool bar_on(int row) const { return cells_have(FIRST_ROW + row, 11, 69, 0x26); }
};

TEST_F(Contents, ListsTheHeadingsByLevelUnderTheFirstAndTheRecordedPage) {
  PlacedAnnotation reading;  // not a heading: not listed
  reading.page = 3;
  reading.text = sj_text("よみ");
  const std::vector<PlacedAnnotation> placed = {
      heading(HeadingLevel::Large, 1, "第一章"),
      reading,
      heading(HeadingLevel::Medium, 5, "長い見出し", 71),
      heading(HeadingLevel::Medium, 5, "長い見出し", 68),  // its second column
      heading(HeadingLevel::Small, 11, "小見出し"),
      heading(HeadingLevel::Large, 20, "第二章"),
  };
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(500)), 26);
  struct Case {
    const char* what;
    int page;
    std::string keys;
    int bar;     // list row under the bar when the window opens
    int chosen;  // the page given back
  };
  const Case cases[] = {
      {"the heading before the page shown; CR takes it", 12, "\r", 4, 11},
      {"a heading on the page shown", 20, "\r", 5, 20},
      {"DOWN then CR", 5, "\x0A\r", 3, 11},
      {"ESC keeps the page", 12, "\x1B", 4, 12},
      {"the first page entry", 12, std::string(4, '\x0B') + "\r", 4, 1},
      {"the recorded page entry", 12, std::string(3, '\x0B') + "\r", 4, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> rows;
    int bar = -1;
    int chosen = run_steps(
        [&] {
          // Over the page shown, as the reader calls it.
          OpenBook book;
          book.file = TextFile::open((dir / "NOVEL.SRN").string(), TextFile::Mode::Read);
          open_book(program, book, c.page);
          return show_contents(program, placed, 7, c.page);
        },
                           {[&] {
                              for (int i = 0; i < 7; ++i) rows.push_back(entry(i));
                              for (int i = 0; i < 7; ++i) {
                                if (bar_on(i)) bar = i;
                              }
                              type(c.keys);
                            }});
    EXPECT_EQ(bar, c.bar);
    EXPECT_EQ(chosen, c.chosen);
    const std::vector<std::string> expected = {
        "最初のページ|1頁", "前回記録したページ|7頁", "第一章|1頁", "　長い見出し|5頁",
        "　　小見出し|11頁", "第二章|20頁",     "|",
    };
    EXPECT_EQ(rows, expected);
  }
}

TEST_F(Contents, ABookWithoutHeadingsSaysSoAndStillOffersTheFirstAndTheRecordedPage) {
  ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
  program.state.selected_button = BUTTON_MENU;
  std::string message, first, second, after;
  int to_first = 0, to_recorded = 0;
  read("NOVEL.SRN", 4,
       {{keys("\xB3" "c"),  // on to page 5, then the contents
         [&] {
           message = host.row_text(25);
           first = entry(0);
           second = entry(1);
         }},
        {keys("\r"), [&] {
           to_first = page_shown();
           after = host.row_text(25);
         }},
        {keys("c\x0A\r"), [&] { to_recorded = page_shown(); }}});
  EXPECT_NE(message.find("この本には見出しがありません"), std::string::npos) << message;
  EXPECT_EQ(first, "最初のページ|1頁");
  EXPECT_EQ(second, "前回記録したページ|4頁");
  EXPECT_EQ(to_first, 1);
  EXPECT_NE(after.find("機　能"), std::string::npos) << after;
  EXPECT_EQ(to_recorded, 4);
}

TEST_F(Contents, ATidiedTextListsItsHeadingsOfEitherNotation) {
  // A heading named after its text, one between its two marks, and one on a page of its own.
  std::string story;
  for (int k = 0; k < 40; ++k) story += "　親譲《おやゆず》りの無鉄砲で小供の時から損ばかりしている。\r\n";
  const std::string source = "［＃３字下げ］第一章［＃「第一章」は大見出し］\r\n" + story +
                             "［＃５字下げ］［＃中見出し］二の節［＃中見出し終わり］\r\n" + story +
                             "［＃改ページ］\r\n［＃大見出し］第二章［＃大見出し終わり］\r\n" + story;
  write_file(dir / "SOURCE.TXT", sj_text(source));
  const std::string command = soran_convert_command({(dir / "SOURCE.TXT").string(), (dir / "NOVEL.SRN").string(),
                                                     "--tidy-notation"}) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(std::filesystem::exists(dir / "NOVEL.RBY"));

  // Where each heading's text stands in the book, found as a reader finds it.
  auto page_of = [&](std::string_view utf8) {
    auto file = TextFile::open((dir / "NOVEL.SRN").string(), TextFile::Mode::Read);
    PageTable table;
    count_pages(*file, table);
    auto hit = BookSearch(*file, table).find_next(typed_text_keys(sj_text(utf8)), {1, 0});
    return hit ? hit->start.page : 0;
  };
  const int second_section = page_of("二の節"), second_chapter = page_of("第二章");
  ASSERT_GT(second_chapter, second_section);

  program.state.selected_button = BUTTON_MENU;
  std::vector<std::string> rows;
  int jumped = 0;
  bool heading_shown = false;
  read("NOVEL.SRN", second_chapter,
       {{keys("c"),
         [&] {
           for (int i = 0; i < 6; ++i) rows.push_back(entry(i));
           screenshot("reader_contents.png");
         }},
        {keys("\x0B\r"), [&] {
           jumped = page_shown();
           for (int row = 3; row <= 23; ++row) heading_shown |= screen_bytes(row).find(sj_text("二")) != std::string::npos;
         }}});
  const std::vector<std::string> expected = {
      "最初のページ|1頁",
      "前回記録したページ|" + std::to_string(second_chapter) + "頁",
      "第一章|1頁",
      "　二の節|" + std::to_string(second_section) + "頁",
      "第二章|" + std::to_string(second_chapter) + "頁",
      "|",
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(jumped, second_section) << "UP from the heading of the page shown";
  EXPECT_TRUE(heading_shown);
}

}  // namespace
}  // namespace soran::test
