// The settings screen from the main menu: moving through its seven items, the two tied settings,
// the directory and the extension typed in place, the confirmation, SORAN.DEF written after it,
// and a conversion that follows with the new values.
#include "e2e/library_run.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

constexpr char CTRL_Y[] = "\x19";  // empties a line input
const std::string UP_KEY = "\x0B", DOWN_KEY = "\x0A";

class SettingsScreenRun : public LibraryRun {
 protected:
  // The value row of `item` (1 to 7), without the spaces at its end.
  std::string value(int item) const { return line(48, 6 + 2 * item, 72); }
  // The item whose value row carries the highlight, or 0 when none or several do.
  int selected_item() const {
    int found = 0;
    for (int item = 1; item <= 7; ++item) {
      if (!cells_have(6 + 2 * item, 48, 71, 0x26)) continue;
      if (found != 0) return 0;
      found = item;
    }
    return found;
  }
  std::string explanation() const { return line(8, 25); }
  bool help_line_shown() const {
    return text(11, 21, 26) == " ↑↓CR：選択    ESC：終了" && cells_have(21, 11, 36, color::GREEN);
  }
  // The answer of the confirmation that carries the highlight: 1 "は  い", 0 "いいえ", -1 none.
  int highlighted_answer() const {
    if (text(11, 20, 26) != "この設定でよろしいですか？") return -1;
    if (cells_have(22, 14, 21, 0x26) && cells_have(22, 26, 33, 0x27)) return 1;
    if (cells_have(22, 14, 21, 0x27) && cells_have(22, 26, 33, 0x26)) return 0;
    return -1;
  }
  // The value of a line of SORAN.DEF, found by its label (UTF-8), as UTF-8.
  std::string saved(std::string_view label) const {
    std::string def = sjis_to_utf8(read_file(work / "SORAN.DEF"));
    size_t at = def.find(label);
    if (at == std::string::npos) return "(no line)";
    at += label.size();
    return def.substr(at, def.find("\r\n", at) - at);
  }
};

TEST_F(SettingsScreenRun, ItemsWrapAroundAndTheTiedSettingsChangeOnTheSameDrawing) {
  EXPECT_TRUE(run({
      [&] { type(TO_SETTINGS); },
      [&] {
        EXPECT_EQ(text(48, 5, 24), "★★環境＆変換等設定★★");
        EXPECT_EQ(text(48, 7, 19), "縦ﾌｧｲﾙを置くﾃﾞｨﾚｸﾄﾘ");
        EXPECT_EQ(text(48, 19, 14), "改行条件の選択");
        EXPECT_TRUE(help_line_shown());
        EXPECT_EQ(selected_item(), 1);
        EXPECT_EQ(value(1), "ｶﾚﾝﾄﾃﾞｨﾚｸﾄﾘ");
        EXPECT_EQ(explanation(), "縦書きに変換されたﾌｧｲﾙを収納するﾃﾞｨﾚｸﾄﾘを指定します");
        EXPECT_TRUE(host.save_png(build_dir() / "settings_screen.png"));
        type(UP_KEY);
      },
      [&] {
        EXPECT_EQ(selected_item(), 7);
        EXPECT_EQ(explanation(), "。．）〕〉》］｝」』】 ’”の次に改行文字があった場合改行します");
        type(DOWN_KEY);
      },
      [&] {
        EXPECT_EQ(selected_item(), 1);
        type(UP_KEY + UP_KEY + "\r");  // item 6 on
      },
      [&] {
        EXPECT_EQ(selected_item(), 6);
        EXPECT_EQ(value(6), "す　る");
        EXPECT_EQ(value(7), "改行条件Ａ");
        type(DOWN_KEY + "\r");  // rule B
      },
      [&] {
        EXPECT_EQ(value(7), "改行条件Ｂ");
        EXPECT_EQ(value(6), "しない");
        EXPECT_EQ(explanation(), "全半角ｽﾍﾟｰｽ 及び（〔［｛〈《「『【‘“ が次行先頭にあった場合改行します");
        type(UP_KEY + "\r");  // item 6 cannot be turned on under rule B
      },
      [&] {
        EXPECT_EQ(selected_item(), 6);
        EXPECT_EQ(value(6), "しない");
        type("\x1B");
      },
      [&] {
        EXPECT_EQ(highlighted_answer(), 1);  // the first question starts on "は  い"
        type("\x0C\r");                     // "いいえ"
      },
      [&] {
        EXPECT_TRUE(help_line_shown());
        EXPECT_EQ(line(11, 20, 38), "");
        EXPECT_EQ(line(11, 22, 38), "");
        EXPECT_EQ(saved("改行条件の選択           ( A=1   B=0) ="), "1");  // nothing saved yet
        type("\x1B");
      },
      [&] {
        EXPECT_EQ(highlighted_answer(), 0);  // after a "いいえ" the question starts on it
        type("\x08\r");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  EXPECT_EQ(saved("行頭の半全角ｽﾍﾟｰｽを無視  (ｽﾙ=1 ｼﾅｲ=0) ="), "0");
  EXPECT_EQ(saved("改行条件の選択           ( A=1   B=0) ="), "0");
}

TEST_F(SettingsScreenRun, TheDirectoryAndTheExtensionAreTypedInPlace) {
  EXPECT_TRUE(run({
      [&] { type(TO_SETTINGS); },
      [&] { type("\r"); },
      [&] {
        // The line input over the value row, with the cursor shown.
        EXPECT_TRUE(host.machine().cursor.shown);
        type(std::string(CTRL_Y) + "C:\\BOOKS\r");
      },
      [&] {
        EXPECT_EQ(value(1), "C:\\BOOKS\\");  // the backslash is added at once
        EXPECT_FALSE(host.machine().cursor.shown);
        type(DOWN_KEY + "\r");
      },
      [&] { type(std::string(CTRL_Y) + "\r"); },
      [&] {
        EXPECT_EQ(value(2), "不特定");  // an empty extension means every file
        EXPECT_EQ(selected_item(), 2);
        type("\x1B\r");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  EXPECT_EQ(saved("縦ﾌｧｲﾙを置くﾃﾞｨﾚｸﾄﾘ  ="), "C:\\BOOKS\\");
  EXPECT_EQ(saved("元ﾌｧｲﾙの拡張子       ="), "*");
}

// 表 is 95h 5Ch: a folder ending in it still needs its separator, or the books would land beside
// the folder under names that begin with it.
TEST_F(SettingsScreenRun, ADirectoryEndingInADoubleByteCharacterGetsItsBackslash) {
  EXPECT_TRUE(run({
      [&] { type(TO_SETTINGS); },
      [&] { type("\r"); },
      [&] { type(std::string(CTRL_Y) + "C:\\" + sj("表") + "\r"); },
      [&] {
        EXPECT_EQ(value(1), "C:\\表\\");
        type("\x1B\r");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  EXPECT_EQ(saved("縦ﾌｧｲﾙを置くﾃﾞｨﾚｸﾄﾘ  ="), "C:\\表\\");
}

TEST_F(SettingsScreenRun, APageBeepOfTwoFromAHandEditedFileIsNotDrawnUntilCrTurnsItOff) {
  Settings edited;
  edited.page_beep = 2;
  ASSERT_TRUE(save_settings(dos(), edited));
  EXPECT_TRUE(run({
      [&] { type(TO_SETTINGS); },
      [&] {
        EXPECT_EQ(value(3), "");
        EXPECT_FALSE(cells_have(12, 48, 71, 0x25));
        type(DOWN_KEY + DOWN_KEY);
      },
      [&] {
        EXPECT_EQ(value(3), "");
        EXPECT_EQ(selected_item(), 0);  // no bar on an undrawn row
        EXPECT_EQ(explanation(), "ページをめくった時に音を出すか出さないかを指定します");
        type("\r");
      },
      [&] {
        EXPECT_EQ(value(3), "ＯＦＦ");
        EXPECT_EQ(selected_item(), 3);
        type("\x1B\r");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));
  EXPECT_EQ(saved("BEEP音( ON=1 OFF=0 ) ="), "0");
}

// The book that the converter makes of `source` with `settings`.
std::string converted(const fs::path& source, const Settings& settings) {
  TempDir scratch;
  write_test_book(source, scratch / "BOOK.SRN", settings);
  return read_file(scratch / "BOOK.SRN");
}

TEST_F(SettingsScreenRun, AConversionAfterwardsUsesTheNewValues) {
  fs::create_directories(dir / "BOOKS");
  // Half-width letters and digits, leading spaces and line ends that the two rules treat
  // differently, so that every option changes the book.
  std::string source;
  for (int i = 1; i <= 30; ++i) {
    source += "  " + sj_text("第") + std::to_string(i) + sj_text("章 abc") + "\r\n";
    source += sj_text("「吾輩は猫である」") + "\r\n" + sj_text("名前はまだ無い") + "\r\n";
  }
  write_file(work / "SOURCE.TXT", source);

  EXPECT_TRUE(run({
      [&] { type(TO_SETTINGS); },
      [&] { type("\r"); },
      [&] { type(std::string(CTRL_Y) + "a:\\books\r"); },
      [&] { type(DOWN_KEY + "\r"); },
      [&] { type(std::string(CTRL_Y) + "TXT"); },  // the third byte ends the input
      [&] { type(DOWN_KEY + DOWN_KEY + "\r" + DOWN_KEY + "\r" + DOWN_KEY + DOWN_KEY + "\r"); },
      [&] {
        EXPECT_EQ(value(2), "TXT");
        EXPECT_EQ(value(4), "す　る");
        EXPECT_EQ(value(5), "す　る");
        EXPECT_EQ(value(7), "改行条件Ｂ");
        type("\x1B\r");
      },
      // Back at the main menu with item 3 selected: up to item 1, the new file.
      [&] { type(UP_KEY + UP_KEY + "\r"); },
      [&] {
        // The chooser lists the TXT files only: the source is the one file after the folders.
        host.press(EditKey::Down);
        host.press(EditKey::Down);
        type("\r");
      },
      [&] {
        host.type_text("設定の本");
        type("\r");
      },
      [&] { type("\x08\x08\x08\r\r"); },  // the reader: the quit button, and yes
      [&] { EXPECT_TRUE(main_menu_shown()); },
  }));

  Settings expected;
  expected.to_full_width = 1;
  expected.to_kanji_numerals = 1;
  expected.break_rule = 0;
  const std::string book = read_file(dir / "BOOKS" / "SOURCE.SRN");
  ASSERT_FALSE(book.empty());
  EXPECT_TRUE(book == converted(work / "SOURCE.TXT", expected));
  EXPECT_FALSE(book == converted(work / "SOURCE.TXT", Settings{}));
  const std::vector<std::string> records = history_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("A:\\BOOKS\\SOURCE.SRN,設定の本"), std::string::npos) << records[0];
  EXPECT_EQ(saved("元ﾌｧｲﾙの拡張子       ="), "TXT");
}

}  // namespace
}  // namespace soran::test
