// The settings screen in both faces, for people to look at: the stars of its title fill their
// cells, in the face the window was given.
#include <gtest/gtest.h>

#include "e2e/frame_glyphs.h"
#include "e2e/library_run.h"

namespace soran::test {
namespace {

class GlyphFaces : public LibraryRun {};

TEST_F(GlyphFaces, TheSettingsTitleStarsFillTheirCellsInBothFaces) {
  int stars = 0;
  EXPECT_TRUE(run({
      [&] { type(TO_SETTINGS); },
      [&] {
        ASSERT_EQ(text(48, 5, 24), "★★環境＆変換等設定★★");
        for (FontFace face : {FontFace::Mincho, FontFace::Gothic}) {
          host.set_face(face);
          const char* name = face == FontFace::Gothic ? "settings_gothic.png" : "settings_mincho.png";
          std::filesystem::create_directories(build_dir() / "screenshots");
          EXPECT_TRUE(host.save_png(build_dir() / "screenshots" / name));
          for (int column : {48, 50, 68, 70}) {
            EXPECT_TRUE(drawn_in_face(host, column, 5, face));
            stars += host.cell(column, 5).code == left_half_word(0x81, 0x9A);
          }
          EXPECT_TRUE(drawn_in_face(host, 52, 5, face));  // 環
        }
      },
  }));
  EXPECT_EQ(stars, 8);
}

}  // namespace
}  // namespace soran::test
