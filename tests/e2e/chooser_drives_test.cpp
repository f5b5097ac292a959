// The chooser's drive window, drives that are not ready or hold nothing, and folders deeper than
// the fixed fields of a path.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "e2e/chooser_fixture.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

class ChooserDrives : public ChooserRun {
 protected:
  TempDir volume_b;
  TempDir volume_c;
};

TEST_F(ChooserDrives, DriveWindowChangesTheDriveAndReportsOneNotReady) {
  write_file(volume_b / "DATA.TXT", "on drive B");
  use_drives({volume_b.path(), volume_c.path()});
  fs::remove_all(volume_c.path());  // the volume was taken out after start-up
  bool done = run({
      [&] { type("D"); },
      [&] {
        EXPECT_EQ(text(70, 4, 2), "A:");
        EXPECT_EQ(text(70, 5, 2), "B:");
        EXPECT_EQ(text(70, 6, 2), "C:");
        EXPECT_TRUE(cells_have(4, 69, 72, 0x26));
        EXPECT_TRUE(cells_have(5, 69, 72, 0x27));
        EXPECT_TRUE(cells_have(3, 68, 73, 0x22) && cells_have(7, 68, 73, 0x22));  // the band
        press(EditKey::Up);    // wraps round to the last drive
        press(EditKey::Down);  // and back to the first
        press(EditKey::Down);  // B:
        type("\x1B");          // ignored: only CR ends the choice
      },
      [&] {
        EXPECT_TRUE(cells_have(5, 69, 72, 0x26));
        type("\r");
      },
      [&] {
        EXPECT_EQ(line(1, 25), "    PATH B:\\");
        EXPECT_EQ(line(46, 4).substr(0, 8), "DATA.TXT");
        EXPECT_FALSE(cells_have(3, 68, 73, 0x22));  // the window has gone
        type("d");
      },
      [&] {
        press(EditKey::Down);
        press(EditKey::Down);
        type("\r");  // C:
      },
      [&] {
        EXPECT_EQ(line(47, 11), "ドライブ  C が準備されて");
        EXPECT_EQ(line(47, 12), "いません！");
        EXPECT_EQ(line(47, 14), "何かキーを押してください");
        EXPECT_EQ(attr(47, 11), attr_of(color::YELLOW));
        type(" ");
      },
      [&] {
        // The chooser lists the drive it was on before.
        EXPECT_EQ(line(1, 25), "    PATH B:\\");
        EXPECT_EQ(line(46, 4).substr(0, 8), "DATA.TXT");
        EXPECT_EQ(line(47, 11), "");
        type("\x1B");
      },
  });
  EXPECT_TRUE(done);
  EXPECT_EQ(dos().current_path(), "A:\\WORK\\");
}

TEST_F(ChooserDrives, DriveWithNothingToListOffersItsPlaceholder) {
  use_drives({volume_b.path()});
  bool done = run({
      [&] {
        type("D");
        press(EditKey::Down);
        type("\r");
      },
      [&] {
        EXPECT_EQ(line(1, 25), "    PATH B:\\");
        EXPECT_EQ(line(46, 4), "ファイルがありません");
        EXPECT_EQ(bar_row(), 4);
        type(" ");  // the viewer cannot open "." and comes back at once
      },
      [&] {
        EXPECT_EQ(line(46, 4), "ファイルがありません");
        EXPECT_EQ(line(1, 2), "");
        type("\r");  // on to the conversion, which cannot read it
      },
      [&] {
        EXPECT_EQ(line(47, 11), "ファイル読込ができません");
        EXPECT_EQ(line(47, 13), "何かキーを押してください");
        type(" ");
      },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(history().empty());
}

// A folder tree deeper than the 128 bytes of the chooser path, holding a file whose path is
// longer than the 81 bytes of a source path.
TEST_F(ChooserDrives, DeepFoldersStayUsable) {
  fs::path deep = work;
  for (int level = 1; level <= 14; ++level) {
    deep /= "LEVEL" + std::string(level < 10 ? "0" : "") + std::to_string(level);
  }
  fs::create_directories(deep);
  write_file(deep / "DEEPFILE.TXT", "the first line\r\n");
  settings.source_ext = "TXT";
  bool done = run({
      [&] {
        for (int level = 1; level <= 14; ++level) {
          press(EditKey::Down);
          press(EditKey::Down);
          type("\r");
        }
      },
      [&] {
        // The status line shows the end of the path within its 70 cells.
        std::string status = line(1, 25);
        EXPECT_EQ(status.substr(0, 13), "    PATH A:..");
        EXPECT_TRUE(status.ends_with("\\LEVEL13\\LEVEL14\\")) << status;
        EXPECT_LE(status.size(), 74u);
        EXPECT_EQ(line(46, 6), "DEEPFILE.TXT        16 byte");
        press(EditKey::Down);
        press(EditKey::Down);
        type(" ");
      },
      [&] {
        // The viewer's file name fits its row; the text below is not overwritten.
        std::string name = line(1, 2);
        EXPECT_TRUE(name.starts_with("ﾌｧｲﾙ名：A:...")) << name;
        EXPECT_TRUE(name.ends_with("\\LEVEL14\\DEEPFILE.TXT")) << name;
        EXPECT_EQ(line(1, 3).substr(0, 14), "the first line");
        type("\r");
      },
      [&] {
        type("\r");  // choose the file
      },
      [&] {
        type_title("deep");
      },
  });
  EXPECT_TRUE(done);
  // The whole path reached the conversion: the book has the file's own name.
  EXPECT_TRUE(fs::exists(work / "DEEPFILE.SRN"));
}

}  // namespace
}  // namespace soran::test
