// 坊っちゃん tidied, with its readings, emphasis marks and external characters beside and over
// the text, read in the reader as a person reads it: the book and its annotation file made as
// the conversion makes them, pictures of its pages in both faces for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/annotation_placer.h"
#include "book/book_writer.h"
#include "book/notation_filter.h"
#include "host/font/font.h"
#include "host/render/frame_renderer.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"
#include "records/annotation_file.h"
#include "records/book_annotations.h"

namespace soran::test {
namespace {

class ReaderReadings : public ReaderTest {
 protected:
  // The tidied book of the novel and its annotation file, in the temporary folder; false (and
  // the test skipped) without the corpus.
  bool convert_tidied(const char* novel, const std::string& book) {
    const std::filesystem::path source = corpus_dir() / "novels" / novel;
    if (corpus_dir().empty() || !std::filesystem::exists(source)) return false;
    auto text = TextFile::open(source.string(), TextFile::Mode::Read);
    TidiedSource tidied = tidy_notation(*text);
    auto out = TextFile::open((dir / book).string(), TextFile::Mode::Write);
    EXPECT_TRUE(tidied.file && out);
    if (!tidied.file || !out) return false;
    std::string records;
    AnnotationPlacer placer(std::move(tidied.annotations),
                            [&records](std::span<const PlacedPart> parts) {
                              append_annotation_records(records, parts);
                            });
    uint32_t progress = 0;
    PageGrid grid;
    EXPECT_TRUE(write_book(*tidied.file, *out, {}, progress, grid, {}, &placer).ok);
    placer.finish();
    EXPECT_TRUE(out->close());
    EXPECT_TRUE(write_annotation_records(program.machine.dos, book, records));
    return true;
  }

  // The pixels of the strips of every column of the page shown (rows 3 to 23).
  std::vector<uint32_t> strips() {
    std::vector<uint32_t> pixels;
    for (int slot : COLUMN_SLOTS) {
      for (int y = 2 * 16; y < 23 * 16; ++y) {
        for (int x = 0; x < 8; ++x) pixels.push_back(host.pixel((slot + 2) * 8 + x, y));
      }
    }
    return pixels;
  }

  void screenshot(const std::string& name) {
    const std::filesystem::path shots = build_dir() / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(host.save_png(shots / name));
  }
};

// Page 1 as a printed book sets it and as the machine drew it (V): the strips differ only in
// the text colour, beside the bases the annotation file names.
TEST_F(ReaderReadings, BotchanReadsWithItsReadingsInBothFaces) {
  if (!convert_tidied("botchan.txt", "BOTCHAN.SRN")) GTEST_SKIP() << "the corpus is absent";
  const BookAnnotations annotations = BookAnnotations::load(program.machine.dos, "BOTCHAN.SRN");
  ASSERT_GT(annotations.page(1).size(), 5u);
  program.state.selected_button = BUTTON_NEXT;
  const uint32_t ink = text_frame_colour(static_cast<uint8_t>(color_to_attr(program.settings.text_color)));
  std::vector<uint32_t> printed, bare;
  bool only_ink = true;
  size_t contents_marks = 1;
  std::string contents;
  read("BOTCHAN.SRN", 1,
       {{{},
         [&] {
           host.set_face(FontFace::Mincho);
           screenshot("reader_botchan_readings_mincho.png");
           host.set_face(FontFace::Gothic);
           screenshot("reader_botchan_readings_gothic.png");
           printed = strips();
         }},
        {keys("v"),
         [&] {
           bare = strips();
           for (size_t i = 0; i < printed.size(); ++i) only_ink = only_ink && (printed[i] == bare[i] || printed[i] == ink);
         }},
        // Page 37 has emphasis marks beside a span.
        {keys("v")},
        {keys(std::string(36, '\r')), [&] { screenshot("reader_botchan_emphasis.png"); }},
        // The contents list the chapters the annotation file names; the window covers the marks.
        {keys("c"),
         [&] {
           contents_marks = host.machine().annotations.marks().size();
           for (int row = 1; row <= 25; ++row) contents += host.row_text(row) + "\n";
         }},
        {keys("\x1B")}});
  EXPECT_EQ(contents_marks, 0u);
  EXPECT_NE(contents.find("二"), std::string::npos) << contents;
  EXPECT_NE(contents.find("十一"), std::string::npos) << contents;
  ASSERT_EQ(printed.size(), bare.size());
  EXPECT_NE(printed, bare) << "the readings stand in the strips";
  EXPECT_TRUE(only_ink) << "in the text colour, and nothing else changed";
  // Beside each reading's base, something of it.
  for (const PlacedAnnotation& a : annotations.page(1)) {
    if (a.kind != AnnotationKind::Ruby) continue;
    const size_t column = static_cast<size_t>(std::find(COLUMN_SLOTS.begin(), COLUMN_SLOTS.end(), a.slot) - COLUMN_SLOTS.begin());
    int drawn = 0;
    for (int y = a.first_row * 16; y < (a.last_row + 1) * 16; ++y) {
      for (size_t x = 0; x < 8; ++x) {
        const size_t i = (column * 21 * 16 + static_cast<size_t>(y)) * 8 + x;
        drawn += printed[i] != bare[i];
      }
    }
    EXPECT_GT(drawn, 4) << "the reading beside slot " << a.slot << " row " << a.first_row;
  }
  EXPECT_EQ(page_shown(), 37);
}

}  // namespace
}  // namespace soran::test
