// The page as a printed vertical book sets it or as the machine drew it: V switches between
// the two in the reader, the choice is kept for the next run, and a screen over the page
// covers its marks.
#include <gtest/gtest.h>

#include "host/font/font.h"
#include "host/font/page_glyphs.h"
#include "host/render/frame_renderer.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"
#include "text/sjis.h"

namespace soran::test {
namespace {

class ReaderPageLook : public ReaderTest {
 protected:
  void SetUp() override {
    // ちょっと in the first column: っ on the page's row 2, text row 5 (1-based); the book's
    // annotation file has a reading beside ち.
    convert("NOVEL.SRN", "\x82\xBF\x82\xE5\x82\xC1\x82\xC6\r\n");
    write_file(dir / "NOVEL.RBY", "; soran annotations 1\r\nR 1 71 0 0 \x82\xBF\r\n");
    program.state.selected_button = BUTTON_NEXT;
  }

  // Whether the left half of っ on the page shows its vertical form (else its horizontal one).
  bool small_kana_raised() {
    JisCode jis = sjis_to_jis(0x82, 0xC1);
    const auto word = static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2);
    const uint8_t* raised = small_kana_page_glyph(word, FontFace::Gothic);
    const uint8_t* flat = cell_glyph(word, FontFace::Gothic);
    const uint32_t colour = text_frame_colour(attr(72, 5));
    bool is_raised = true, is_flat = true;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool lit = host.pixel(71 * 8 + x, 4 * 16 + y) == colour;
        is_raised = is_raised && lit == (((raised[y] >> (7 - x)) & 1) != 0);
        is_flat = is_flat && lit == (((flat[y] >> (7 - x)) & 1) != 0);
      }
    }
    EXPECT_NE(is_raised, is_flat) << "the cell shows one of the two forms";
    return is_raised;
  }

  std::string look_file() { return std::filesystem::exists(dir / "SORAN.VEW") ? read_file(dir / "SORAN.VEW") : "none"; }
};

TEST_F(ReaderPageLook, VSwitchesThePageAndTheChoiceIsKept) {
  bool first = false, switched = false, back = false;
  std::string file_switched, file_back;
  read("NOVEL.SRN", 1,
       {{{}, [&] { first = small_kana_raised(); }},
        {keys("v"),
         [&] {
           switched = small_kana_raised();
           file_switched = look_file();
         }},
        {keys("V"),
         [&] {
           back = small_kana_raised();
           file_back = look_file();
         }},
        {keys("v")}});
  EXPECT_TRUE(first) << "a page is set as a printed book unless told";
  EXPECT_FALSE(switched);
  EXPECT_EQ(file_switched, "page=machine\r\n");
  EXPECT_TRUE(back);
  EXPECT_EQ(file_back, "page=printed\r\n");

  // The next run opens the book as it was left: as the machine drew it.
  bool next_run = true;
  read("NOVEL.SRN", 1, {{{}, [&] { next_run = small_kana_raised(); }}});
  EXPECT_FALSE(next_run);
}

TEST_F(ReaderPageLook, AnUnknownFileMeansPrintedAndIsLeftAsItIs) {
  write_file(dir / "SORAN.VEW", "page=sideways\r\n");
  bool raised = false;
  read("NOVEL.SRN", 1, {{{}, [&] { raised = small_kana_raised(); }}});
  EXPECT_TRUE(raised);
  EXPECT_EQ(look_file(), "page=sideways\r\n");
}

// A folder in the file's place keeps the choice from being written: the page switches for this
// run, the person is told, and the bottom row comes back.
TEST_F(ReaderPageLook, AChoiceThatCannotBeKeptIsSaid) {
  std::filesystem::create_directory(dir / "SORAN.VEW");
  std::string message, row_after;
  bool raised = true;
  read("NOVEL.SRN", 1,
       {{keys("v"), [&] { message = host.row_text(25); }},
        {keys("x"),
         [&] {
           raised = small_kana_raised();
           row_after = host.row_text(25);
         }}});
  EXPECT_NE(message.find("書き込めません"), std::string::npos) << message;
  EXPECT_FALSE(raised);
  EXPECT_NE(row_after.find("Page"), std::string::npos) << row_after;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "SORAN.VEW"));
}

// A book without an annotation file shows as it always has: the small kana where horizontal
// text has them.
TEST_F(ReaderPageLook, ABookWithoutAnnotationsShowsAsTheMachineDrewIt) {
  std::filesystem::remove(dir / "NOVEL.RBY");
  bool raised = true, layer_empty = false;
  read("NOVEL.SRN", 1, {{{}, [&] {
                           raised = small_kana_raised();
                           layer_empty = host.machine().annotations.empty();
                         }}});
  EXPECT_FALSE(raised);
  EXPECT_TRUE(layer_empty);
}

// The function menu over the page: the small kana the menu leaves alone stay in their place,
// and the page is as it was once the menu goes with 中止.
TEST_F(ReaderPageLook, TheMenuLeavesTheSmallKanaItDoesNotCover) {
  bool during = false, after = false, marks_during = true;
  read("NOVEL.SRN", 1,
       {{keys("\x08\x08\r"),
         [&] {
           during = small_kana_raised();
           marks_during = !host.machine().annotations.marks().empty();
         }},
        {keys("\r"), [&] { after = small_kana_raised(); }}});
  EXPECT_TRUE(during);
  EXPECT_FALSE(marks_during);
  EXPECT_TRUE(after);
}

}  // namespace
}  // namespace soran::test
