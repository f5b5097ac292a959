// The settings screen confirmed when the start-up folder's disk is full: the main menu cannot
// save the settings, says so on row 25 and waits for a key; the old SORAN.DEF stays whole.
#include <gtest/gtest.h>
#include <string>

#include "e2e/library_run.h"

namespace soran::test {
namespace {

class SettingsOnAFullDisk : public LibraryRun {};

TEST_F(SettingsOnAFullDisk, TheFailureIsToldAndTheOldFileStays) {
  std::string before, message;
  bool menu_back = false;
  EXPECT_TRUE(run({
      [&] { type(TO_SETTINGS); },
      [&] {
        before = read_file(work / "SORAN.DEF");
        dos().simulate_free_space(1, 0);
        type("\x0A\x0A\r");  // the page-turn beep switched
        type("\x1B\r");      // leave, and "は  い"
      },
      [&] {
        message = host.row_text(25);
        type(" ");
      },
      [&] { menu_back = main_menu_shown(); },
  }));
  EXPECT_EQ(message, "　　　初期値定義ファイルを書き込めません！　　何かキーを押してください          ");
  EXPECT_TRUE(menu_back);
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(read_file(work / "SORAN.DEF"), before);
  EXPECT_FALSE(std::filesystem::exists(work / "SORAN.$$$"));
}

}  // namespace
}  // namespace soran::test
