// The clippings menu on its own: its window and items, and the page's paper and lines given
// back on every way out of it, since the reader opens it over the dimmed page.
#include <gtest/gtest.h>
#include <filesystem>

#include "notes/clipping_menu.h"
#include "program/page_background.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

class ClippingMenuTest : public ReaderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(5)), 1);
    program.state.book_path = "NOVEL.SRN";
    program.settings.bg_green = 3;  // a paper colour of its own
  }

  // Runs the menu over page 7 with the page dimmed, as the reader opens it, with `keys` typed.
  // Returns what it gave; `window` gets the screen rows 17 to 22 of its window as the menu
  // first shows them.
  int run(const std::string& keys, std::vector<std::string>* window = nullptr) {
    program.graphics.gr_color2(PAPER_ENTRY, MENU_DIM_COLOUR);
    program.graphics.gr_color2(LINES_ENTRY, MENU_DIM_COLOUR);
    host.type(keys);
    if (window != nullptr) {
      host.set_checkpoint([&, window](HeadlessHost& h, CheckpointReason) {
        for (int row = 17; row <= 22; ++row) window->push_back(sjis_to_utf8(program.console.read_screen_text(32, row, 18)));
        h.end_run();
      });
    }
    int page = -1;
    try {
      page = clipping_menu(program, 7);
    } catch (const HostClosed&) {
    }
    host.set_checkpoint({});
    return page;
  }
};

TEST_F(ClippingMenuTest, TheWindowAndItsItems) {
  std::vector<std::string> window;
  run("", &window);
  const std::vector<std::string> expected = {
      "                  ", "  切り抜きをする  ", "  切り抜きを見る  ",
      "  切り抜きを削除  ", "  中　　　　　止  ", "                  ",
  };
  EXPECT_EQ(window, expected);
  EXPECT_EQ(host.attr(32, 17), cell_attr(0x22));  // the border band
  EXPECT_EQ(host.attr(33, 18), cell_attr(0x26));  // the bar on the first item
  EXPECT_EQ(host.attr(33, 19), cell_attr(0x27));
}

TEST_F(ClippingMenuTest, EveryWayOutGivesThePageItsColoursBack) {
  write_file(dir / "NOVEL.CUT", "line\r\n");
  struct Case {
    const char* way;
    std::string keys;
  };
  const Case cases[] = {
      {"中止", "\x0B\r"},
      {"ESC at the first column", "\r\x1B"},
      {"ESC at the last column", "\r\r\x1B"},
      {"a clipping cut", "\r\r\r"},
      {"the viewer", "\x0A\r\r"},
      {"deleted", "\x0A\x0A\rx"},
      {"nothing to delete", "\x0A\x0A\rx"},
      {"the viewer without clippings", "\x0A\rx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    EXPECT_EQ(run(c.keys), 7);
    EXPECT_TRUE(host.script_empty());  // every key was taken, none more was waited for
    EXPECT_EQ(host.palette_entry(PAPER_ENTRY), paper_colour(program.settings));
    EXPECT_EQ(host.palette_entry(LINES_ENTRY), 0xAAA);
  }
}

// A book whose last name is only an extension has no clippings of its own: the hidden .CUT of
// its folder is neither shown nor deleted.
TEST_F(ClippingMenuTest, ABookNamedOnlyByAnExtensionLeavesTheFoldersHiddenClippingsAlone) {
  std::filesystem::copy_file(dir / "NOVEL.SRN", dir / ".SRN");
  write_file(dir / ".CUT", "secret\r\n");
  program.state.book_path = ".SRN";
  struct Case {
    const char* way;
    std::string keys;
  };
  const Case cases[] = {{"the viewer", "\x0A\r"}, {"deleting", "\x0A\x0A\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    std::string screen;
    host.type(c.keys);
    host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
      for (int row = 1; row <= 25; ++row) screen += sjis_to_utf8(program.console.read_screen_text(1, row, 80));
      h.type("x");
      h.set_checkpoint({});
    });
    EXPECT_EQ(clipping_menu(program, 7), 7);
    EXPECT_EQ(screen.find("secret"), std::string::npos);
    EXPECT_NE(screen.find("切り抜きはありません"), std::string::npos);
    EXPECT_EQ(read_file(dir / ".CUT"), "secret\r\n");
  }
}

}  // namespace
}  // namespace soran::test
