/*
 * Draws chooser entries on a headless console and reads the screen cells back, as text and as
 * colour. The lists are filled in by hand, so no folder is read. Slot 0 is a filler, entries start
 * at slot 1, and first_file divides the directories from the files. One test checks the form of
 * single lines, the other where a page of them stops.
 */
#include <gtest/gtest.h>
#include <string>

#include "chooser/chooser_lines.h"
#include "host/headless/headless_host.h"
#include "text/system_text.h"

namespace soran {
namespace {

TEST(ChooserLines, DirectoriesAndFilesHaveTheirOwnLines) {
  HeadlessHost host;
  Program program{host.machine()};
  program.console.console_init();
  ChooserList list;
  list.slots = {{}, {".", 0}, {"..", 0}, {"SUB", 0}, {"A.TXT", 0}, {"LONGNAME.TXT", 123456789}, {"BIG.DAT", 4294967295u}};
  list.first_file = 4;
  list.last = 6;
  struct Case {
    int slot;
    const char* shown;
    ColorValue colour;
  };
  // A file line is the name padded to 12 columns, a space, the size right-aligned in 9 and "
  // byte", 27 columns in all. Ten digits make it 28.
  const Case cases[] = {
      {1, "このﾃﾞｨﾚｸﾄﾘ", color::CYAN},
      {2, "親  ﾃﾞｨﾚｸﾄﾘ", color::CYAN},
      {3, "<DIR> SUB", color::CYAN},
      {4, "A.TXT                0 byte", color::WHITE},
      {5, "LONGNAME.TXT 123456789 byte", color::WHITE},
      {6, "BIG.DAT      4294967295 byte", color::WHITE},  // ten digits push " byte" on
  };
  for (const Case& c : cases) {
    int row = c.slot + 3;
    // Something to be covered: the line's spaces blank the old text first.
    program.console.print_at(46, row, "%s", std::string(26, '#'));
    draw_chooser_line(program, list, c.slot, 46, row);
    // Reads 30 columns, more than the longest line, so that a leftover "#" or a stray character
    // after the text fails the comparison. Only trailing spaces are trimmed.
    std::string shown = sjis_to_utf8(program.console.read_screen_text(46, row, 30));
    EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), c.shown) << "slot " << c.slot;
    EXPECT_EQ(host.attr(46, row), color_to_attr(c.colour) & 0xFF) << "slot " << c.slot;
  }
}

TEST(ChooserLines, PageStopsAfterNineteenEntriesOrTheLastSlot) {
  HeadlessHost host;
  Program program{host.machine()};
  program.console.console_init();
  ChooserList list;
  list.slots.assign(31, ChooserEntry{"F.TXT", 1});
  list.first_file = 1;
  list.last = 30;
  // Nineteen entries from row 4 fill rows 4 to 22, so row 23 is the first that must stay
  // untouched.
  program.console.print_at(46, 23, "%s", "below");
  draw_chooser_page(program, list, 1, 46, 4);
  EXPECT_EQ(sjis_to_utf8(program.console.read_screen_text(46, 22, 5)), "F.TXT");
  EXPECT_EQ(sjis_to_utf8(program.console.read_screen_text(46, 23, 5)), "below");

  // The first page left names on the rows below, which would hide whether the short page stops
  // after slot 30 on row 9.
  program.console.clear_screen();
  draw_chooser_page(program, list, 25, 46, 4);  // slots 25 to 30
  EXPECT_EQ(sjis_to_utf8(program.console.read_screen_text(46, 9, 5)), "F.TXT");
  EXPECT_EQ(sjis_to_utf8(program.console.read_screen_text(46, 10, 5)), "     ");
}

}  // namespace
}  // namespace soran
