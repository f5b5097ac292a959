// Leaving a book when the start-up folder's disk is full: the page reached cannot be recorded nor
// the settings saved. Each failure says so on row 25 and waits for a key, and the old history and
// settings files stay as they were.
#include <gtest/gtest.h>
#include <string>

#include "reader/button_bar.h"
#include "reader/reader_fixture.h"
#include "records/settings_file.h"

namespace soran::test {
namespace {

class LeavingOnAFullDisk : public ReaderTest {};

TEST_F(LeavingOnAFullDisk, BothFailuresAreToldAndTheOldFilesStay) {
  convert("NOVEL.SRN", source_of_lines(100));
  write_history({"  1,  5,NOVEL.SRN,T"});
  ASSERT_TRUE(save_settings(dos(), program.settings));
  const std::string history_before = read_file(dir / "SORAN.DAT");
  const std::string settings_before = read_file(dir / "SORAN.DEF");
  program.state.selected_button = BUTTON_NEXT;
  std::string history_message, settings_message;
  EXPECT_EQ(read("NOVEL.SRN", 1,
                 {{keys("\r"), [&] { dos().simulate_free_space(1, 0); }},  // on to page 2
                  {keys("\x08\x08\x08\r\r"), [&] { history_message = host.row_text(25); }},
                  {keys(" "), [&] { settings_message = host.row_text(25); }}}),
            READER_QUIT);
  EXPECT_EQ(history_message,
            "　　　既読情報ファイルを書き込めません！　　　何かキーを押してください          ");
  EXPECT_EQ(settings_message,
            "　　　初期値定義ファイルを書き込めません！　　何かキーを押してください          ");
  EXPECT_EQ(read_file(dir / "SORAN.DAT"), history_before);
  EXPECT_EQ(read_file(dir / "SORAN.DEF"), settings_before);
  EXPECT_FALSE(std::filesystem::exists(dir / "SORAN.$$$"));
}

}  // namespace
}  // namespace soran::test
