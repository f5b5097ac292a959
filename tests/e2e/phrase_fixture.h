// Reading the sample story of the demo folder with its reference phrases: the book, its phrase
// file, the keys that reach the phrase screens through the function menu, and what to look at.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <string_view>

#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {

constexpr char CR_KEY[] = "\r";
constexpr char ESC_KEY[] = "\x1B";
constexpr char LEFT_KEY[] = "\x08";
constexpr char RIGHT_KEY[] = "\x0C";
constexpr char UP_KEY[] = "\x0B";
constexpr char DOWN_KEY[] = "\x0A";

inline std::string repeat(std::string_view key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

// The keys that choose "参照語句を見る" (70) or "参照語句を設定" (71) from the reader with the
// menu button selected. The menu opens on the item chosen last: for a book just opened the top
// menu on "中止" and the sub-menu on its "中止"; after a phrase item the top menu on its first
// item (no top item carries that code) and the sub-menu on that item.
class MenuWalk {
 public:
  std::string to(int code) {
    std::string keys = CR_KEY;
    keys += last_ == 0 ? repeat(UP_KEY, 2) : repeat(DOWN_KEY, 5);  // to "参照語句"
    keys += CR_KEY;
    int from = last_ == 0 ? 3 : last_ == 70 ? 1 : 2;
    int item = code == 70 ? 1 : 2;
    keys += from > item ? repeat(UP_KEY, from - item) : repeat(DOWN_KEY, item - from);
    keys += CR_KEY;
    last_ = code;
    return keys;
  }

 private:
  int last_ = 0;
};

class PhraseTest : public ReaderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(convert("SAMPLE.SRN", read_file(source_dir() / "data/demo/SAMPLE.TXT")), 4);
    program.state.selected_button = BUTTON_MENU;
  }

  std::string wrd(std::string_view name = "SAMPLE.WRD") const { return read_file(dir / name); }

  // Screen text as UTF-8 from (column, row), `n` cells, without the blanks at its end.
  std::string text_at(int column, int row, int n) const {
    std::string text = sjis_to_utf8(program.console.read_screen_text(column, row, n));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // Whether the character column at `column` shows rows `first`..`last` in reverse `colour`.
  ::testing::AssertionResult reversed(int column, int first, int last, ColorValue colour) const {
    for (int row = first; row <= last; ++row) {
      for (int x = column; x <= column + 1; ++x) {
        if (attr(x, row) != cell_attr(0x20 | colour)) {
          return ::testing::AssertionFailure() << "cell (" << x << ", " << row << ") has attribute 0x" << std::hex
                                               << int(attr(x, row));
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The cursor's 1-based column and row.
  std::pair<int, int> cursor() const {
    const ScreenCursor& c = program.console.screen_cursor();
    return {c.column + 1, c.row + 1};
  }

};

// The bytes of a line of the phrase file on disk.
inline std::string wrd_line(std::string_view numbers, std::string_view phrase_utf8, std::string_view first_utf8,
                            std::string_view second_utf8) {
  return std::string(numbers) + "\t" + sj(phrase_utf8) + "\t" + sj(first_utf8) + "\t" + sj(second_utf8) + "\r\n";
}

}  // namespace soran::test
