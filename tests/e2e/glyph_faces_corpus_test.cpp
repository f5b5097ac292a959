// A page of a real novel in both faces, for people to look at: 吾輩は猫である, page 29, whose
// "○○が" must not read as "。。が".
#include <gtest/gtest.h>

#include "e2e/frame_glyphs.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

class GlyphFacesCorpus : public ReaderTest {};

TEST_F(GlyphFacesCorpus, NekoPage29ShowsItsWhiteCirclesInBothFaces) {
  const std::filesystem::path source = corpus_dir() / "novels" / "neko.txt";
  ASSERT_GT(convert("NEKO.SRN", read_file(source)), 29);
  program.state.book_title = sj("吾輩は猫である");
  const uint16_t circle = left_half_word(0x81, 0x9B);
  std::vector<std::pair<int, int>> circles;  // column, row
  read("NEKO.SRN", 29, {{{}, [&] {
         for (int row = 3; row <= 23; ++row) {
           for (int column = 1; column <= 73; ++column) {
             if (host.cell(column, row).code == circle) circles.emplace_back(column, row);
           }
         }
         std::filesystem::create_directories(build_dir() / "screenshots");
         for (FontFace face : {FontFace::Mincho, FontFace::Gothic}) {
           host.set_face(face);
           const char* name = face == FontFace::Gothic ? "neko_page29_gothic.png" : "neko_page29_mincho.png";
           EXPECT_TRUE(host.save_png(build_dir() / "screenshots" / name));
           for (auto [column, row] : circles) EXPECT_TRUE(drawn_in_face(host, column, row, face));
         }
       }}});
  EXPECT_GE(circles.size(), 2u);
}

}  // namespace
}  // namespace soran::test
