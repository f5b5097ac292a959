// The annotation file beside a book: its records byte for byte, its rewrite, and a loader that
// takes from a damaged or hostile file only the records that are whole and on the page.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "book/compose_page.h"
#include "book/notation_filter.h"
#include "records/annotation_file.h"
#include "records/book_annotations.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

using test::read_file;
using test::write_file;

PlacedAnnotation placed(AnnotationKind kind, int page, int slot, int first, int last,
                        std::string text = {}, uint8_t style = 0, uint32_t code = 0) {
  PlacedAnnotation a;
  a.kind = kind;
  a.page = page;
  a.slot = slot;
  a.first_row = first;
  a.last_row = last;
  a.text = std::move(text);
  a.style = style;
  a.code = code;
  return a;
}

bool same(const PlacedAnnotation& a, const PlacedAnnotation& b) {
  return a.kind == b.kind && a.page == b.page && a.slot == b.slot && a.first_row == b.first_row &&
         a.last_row == b.last_row && a.text == b.text && a.style == b.style && a.code == b.code;
}

TEST(AnnotationRecord, EachKindHasItsLineAndReadsBackAsItWas) {
  struct Case {
    PlacedAnnotation annotation;
    std::string line;
  };
  const Case cases[] = {
      {placed(AnnotationKind::Ruby, 1, 71, 3, 4, sj("ひと")), "R 1 71 3 4 " + sj("ひと") + "\r\n"},
      {placed(AnnotationKind::Emphasis, 12, 8, 0, 19, {}, 2), "E 12 8 0 19 2\r\n"},
      {placed(AnnotationKind::SideLine, 3, 35, 20, 20, {}, 5), "L 3 35 20 20 5\r\n"},
      {placed(AnnotationKind::ExternalCharacter, 250, 44, 7, 7, {}, 0, 0x015536),
       "G 250 44 7 7 1-85-54\r\n"},
      {placed(AnnotationKind::Heading, 2, 68, 2, 9, sj("第一章 坊っちゃん"), 1),
       "H 2 68 2 9 1 " + sj("第一章 坊っちゃん") + "\r\n"},
      // Pages of every length of number, zeros inside them kept.
      {placed(AnnotationKind::Ruby, 1005, 8, 10, 20, "a"), "R 1005 8 10 20 a\r\n"},
      {placed(AnnotationKind::Ruby, 100200, 11, 9, 10, "a"), "R 100200 11 9 10 a\r\n"},
      {placed(AnnotationKind::Emphasis, 9999999, 71, 0, 0, {}, 7), "E 9999999 71 0 0 7\r\n"},
  };
  std::vector<PlacedPart> parts;
  std::string lines;
  for (const Case& c : cases) {
    EXPECT_EQ(annotation_record(c.annotation), c.line);
    auto back = parse_annotation_record(c.line);
    ASSERT_TRUE(back) << c.line;
    EXPECT_TRUE(same(*back, c.annotation)) << c.line;
    const PlacedAnnotation& a = c.annotation;
    parts.push_back({a.kind, a.style, a.code, a.page, a.slot, a.first_row, a.last_row, a.text});
    lines += c.line;
  }
  // Made together, as the placer gives a page's parts (pages changing among them), the records
  // are the same lines.
  std::string together = "kept ";
  append_annotation_records(together, parts);
  EXPECT_EQ(together, "kept " + lines);
  // A number below zero, which no part has, is written as 0.
  EXPECT_EQ(annotation_record(placed(AnnotationKind::Ruby, -2, 71, -3, 4, "a")),
            "R 0 71 0 4 a\r\n");
  // The composer's own kind has no record; control bytes and a cut character do not reach one.
  EXPECT_EQ(annotation_record(placed(AnnotationKind::RaiseFromFoot, 1, 71, 0, 0)), "");
  EXPECT_EQ(annotation_record(placed(AnnotationKind::Ruby, 1, 71, 0, 0, "a\r\nb\x82")),
            "R 1 71 0 0 ab\r\n");
  // A very long reading is cut at a character boundary, and still reads back.
  std::string long_reading;
  for (int i = 0; i < 300; ++i) long_reading += sj("あ");
  std::string line = annotation_record(placed(AnnotationKind::Ruby, 1, 71, 0, 0, long_reading));
  EXPECT_EQ(line.size(), std::string("R 1 71 0 0 \r\n").size() + ANNOTATION_TEXT_BYTES);
  EXPECT_TRUE(parse_annotation_record(line));
}

// Readings of every length the records copy as words or pair by pair: whole ones go in as they
// are; one with a control byte anywhere, or a character cut by it, loses that and keeps the rest
// whole, so the line still reads back.
TEST(AnnotationRecord, ReadingsOfEveryLengthGoInWholeOrMadeFit) {
  const std::string kana = sj("あいうえおかきくけこさしすせそたちつてと");
  for (size_t size = 2; size <= 36; size += 2) {
    SCOPED_TRACE(size);
    const std::string reading = kana.substr(0, size);
    std::string line = annotation_record(placed(AnnotationKind::Ruby, 3, 71, 0, 1, reading));
    EXPECT_EQ(line, "R 3 71 0 1 " + reading + "\r\n");
    for (size_t at = 0; at < size && size > 2; ++at) {  // (of one character, nothing is left)
      std::string broken = reading;
      broken[at] = '\t';
      line = annotation_record(placed(AnnotationKind::Ruby, 3, 71, 0, 1, broken));
      auto back = parse_annotation_record(line);
      ASSERT_TRUE(back) << at;
      EXPECT_EQ(back->text.find('\t'), std::string::npos);
      EXPECT_LT(back->text.size(), size);
      // What is kept before the broken character is the reading's own.
      const size_t kept = at - at % 2;
      EXPECT_EQ(back->text.substr(0, kept), reading.substr(0, kept)) << at;
    }
  }
}

TEST(AnnotationRecord, DamagedLinesAndPlacesOffThePageAreRefused) {
  const std::string refused[] = {
      "", "R", "R 1 71 3 4", "R 1 71 3 4 ",         // nothing to read
      "X 1 71 3 4 5",                                // a kind the program does not know
      "R 0 71 3 4 a", "R -1 71 3 4 a", "R +1 71 3 4 a", "R 99999999 71 3 4 a",
      "R 1 70 3 4 a", "R 1 41 3 4 a", "R 1 74 3 4 a",  // not a column's slot
      "R 1 71 5 4 a", "R 1 71 0 21 a", "R 1 71 -1 4 a",  // rows off the column
      "R 1  71 3 4 a", "R 1 71 3 4", "R1 71 3 4 a", "E 1 71 3 4 8", "L 1 71 3 4 6",
      "E 1 71 3 4 1 2", "E 1 71 3 4 x", "H 1 71 3 4 0 title", "H 1 71 3 4 4 title",
      "G 1 71 3 3 3-1-1", "G 1 71 3 3 1-0-1", "G 1 71 3 3 1-95-1", "G 1 71 3 3 1-1", "G 1 71 3 4 1-1-1",
      "R 1 71 3 4 \x82", "R 1 71 3 4 a\tb", "R 1 71 3 4 \x82\x0A",
  };
  for (const std::string& line : refused) EXPECT_FALSE(parse_annotation_record(line)) << line;
}

// The conversion's placer, which makes each part straight into its record, writes the very
// records that the placer's parts give, on a tidied book with every kind of annotation (readings
// split across columns and pages, marks, headings, external characters, tails set to the foot).
TEST(AnnotationRecordPlacer, MakesTheRecordsOfThePlacersParts) {
  int books = 0;
  for (const std::filesystem::path& path : test::corpus_files()) {
    if (path.filename() != "botchan.txt" && path.filename() != "1437_ruby_28543.txt") continue;
    SCOPED_TRACE(path.filename().string());
    ++books;
    std::string made[2];
    for (int way = 0; way < 2; ++way) {
      auto source = TextFile::open(path.string(), TextFile::Mode::Read);
      ASSERT_TRUE(source);
      TidiedSource tidied = tidy_notation(*source);
      ASSERT_TRUE(tidied.file);
      ASSERT_FALSE(tidied.annotations.empty());
      std::string& records = made[way];
      std::unique_ptr<AnnotationPlacer> placer;
      if (way == 0) {
        placer = std::make_unique<AnnotationPlacer>(
            std::move(tidied.annotations),
            [&records](std::span<const PlacedPart> parts) { append_annotation_records(records, parts); });
      } else {
        placer = std::make_unique<AnnotationRecordPlacer>(std::move(tidied.annotations), records);
      }
      uint32_t progress = 0;
      PageGrid grid;
      int page = 0;
      do {
        compose_page(*tidied.file, {}, progress, grid, &placer->trace());
        placer->place_page(++page, static_cast<uint64_t>(tidied.file->tell()));
      } while (!tidied.file->eof() && page < 100000);
      if (way == 0) {
        placer->finish();
      } else {
        static_cast<AnnotationRecordPlacer&>(*placer).finish();
      }
    }
    EXPECT_GT(std::count(made[0].begin(), made[0].end(), '\n'), 100);
    EXPECT_TRUE(made[0] == made[1]);
  }
  if (books == 0) GTEST_SKIP() << "the corpus is absent";
}

class AnnotationFileTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  DosServices dos{dir.path().string(), {}, dir.path().string()};

  // The names in the folder, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  PlacedAnnotations sample() const {
    return {placed(AnnotationKind::Ruby, 2, 71, 0, 1, sj("ふた")),
            placed(AnnotationKind::Heading, 1, 68, 0, 3, sj("上"), 1),
            placed(AnnotationKind::Emphasis, 1, 8, 4, 6, {}, 0),
            placed(AnnotationKind::Ruby, 1, 71, 5, 5, sj("ひ")),
            placed(AnnotationKind::Ruby, 1, 71, 2, 3, sj("よみ")),
            placed(AnnotationKind::Heading, 1, 71, 0, 1, sj("序"), 2)};
  }
};

TEST_F(AnnotationFileTest, WrittenWholeWithCrLfAndLoadedByPage) {
  ASSERT_TRUE(write_annotation_file(dos, "A:NOVEL.SRN", sample()));
  std::string bytes = read_file(dir / "NOVEL.RBY");
  EXPECT_TRUE(bytes.starts_with("; soran annotations 1\r\nR 2 71 0 1 " + sj("ふた") + "\r\n"));
  EXPECT_EQ(entries(), std::vector<std::string>{"NOVEL.RBY"});  // no scratch file left

  BookAnnotations book = BookAnnotations::load(dos, "A:NOVEL.SRN");
  ASSERT_FALSE(book.empty());
  auto one = book.page(1);
  ASSERT_EQ(one.size(), 3u);  // by slot, then by row
  EXPECT_EQ(one[0].slot, 8);
  EXPECT_EQ(one[1].text, sj("よみ"));
  EXPECT_EQ(one[2].text, sj("ひ"));
  ASSERT_EQ(book.page(2).size(), 1u);
  EXPECT_TRUE(book.page(3).empty());
  EXPECT_TRUE(book.page(0).empty());
  ASSERT_EQ(book.headings().size(), 2u);  // in reading order: the right-hand column first
  EXPECT_EQ(book.headings()[0].text, sj("序"));
  EXPECT_EQ(book.headings()[1].text, sj("上"));

  // A book with none takes the old file away; a book that never had one is no failure.
  ASSERT_TRUE(write_annotation_file(dos, "A:NOVEL.SRN", {}));
  EXPECT_FALSE(std::filesystem::exists(dir / "NOVEL.RBY"));
  EXPECT_TRUE(write_annotation_file(dos, "A:NOVEL.SRN", {}));
  EXPECT_TRUE(BookAnnotations::load(dos, "A:NOVEL.SRN").empty());
}

TEST_F(AnnotationFileTest, AFullDiskOrALinkLeavesWhatWasThere) {
  write_file(dir / "NOVEL.RBY", "; soran annotations 1\r\nR 1 71 0 0 a\r\n");
  dos.simulate_free_space(1, 30);
  EXPECT_FALSE(write_annotation_file(dos, "A:NOVEL.SRN", sample()));
  EXPECT_EQ(read_file(dir / "NOVEL.RBY"), "; soran annotations 1\r\nR 1 71 0 0 a\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"NOVEL.RBY"});
  dos.simulate_free_space(1, std::nullopt);

  // A file marked read-only stays as it is.
  std::filesystem::permissions(dir / "NOVEL.RBY", std::filesystem::perms::owner_read);
  EXPECT_FALSE(write_annotation_file(dos, "A:NOVEL.SRN", sample()));
  EXPECT_EQ(read_file(dir / "NOVEL.RBY"), "; soran annotations 1\r\nR 1 71 0 0 a\r\n");
  std::filesystem::permissions(dir / "NOVEL.RBY", std::filesystem::perms::owner_all);

  // A link in the file's place is where the person keeps the file: the file it leads to gets
  // the records, and the link stays, as for the program's other files. (The reader takes no
  // annotations through a link: a page never shows what a file elsewhere says of it.)
  std::filesystem::create_directory(dir / "KEPT");
  write_file(dir / "KEPT" / "NOVEL.RBY", "; soran annotations 1\r\n");
  std::filesystem::remove(dir / "NOVEL.RBY");
  std::filesystem::create_symlink(dir / "KEPT" / "NOVEL.RBY", dir / "NOVEL.RBY");
  ASSERT_TRUE(write_annotation_file(dos, "A:NOVEL.SRN", sample()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "NOVEL.RBY"));
  EXPECT_TRUE(read_file(dir / "KEPT" / "NOVEL.RBY").starts_with("; soran annotations 1\r\nR 2 71 0 1 "));
}

// Files the program did not make in this run are never removed, whatever they hold: a person's
// file, or one that looks like the program's own.
TEST_F(AnnotationFileTest, FilesItDidNotMakeStayWhereTheyAre) {
  write_file(dir / "NOVEL.RB$", "; soran annotations 1\r\nR 1 71 0");
  write_file(dir / "NOVEL.$$$", "my own notes\r\n");
  ASSERT_TRUE(write_annotation_file(dos, "A:NOVEL.SRN", sample()));
  EXPECT_EQ(read_file(dir / "NOVEL.RB$"), "; soran annotations 1\r\nR 1 71 0");
  EXPECT_EQ(read_file(dir / "NOVEL.$$$"), "my own notes\r\n");
  EXPECT_EQ(BookAnnotations::load(dos, "A:NOVEL.SRN").page(1).size(), 3u);
}

TEST_F(AnnotationFileTest, AHostileFileGivesOnlyItsWholeRecordsOnThePage) {
  std::string bytes = "; soran annotations 1\r\n";
  bytes += "R 1 71 0 1 " + sj("よみ") + "\r\n";
  bytes += "R 1 72 0 1 off\r\nR 1 71 0 99 off\r\nR 0 71 0 1 off\r\ngarbage\r\n";
  bytes += "R 1 71 2 3 " + std::string(100'000, 'x') + "\r\n";  // far too long: passed over
  bytes += std::string("\0\0\xFF\xFE", 4) + "\r\n";
  bytes += "E 1 68 0 5 3\r\n";
  bytes += "G 1 68 6 6 2-1-";  // cut inside the last record
  write_file(dir / "NOVEL.RBY", bytes);
  BookAnnotations book = BookAnnotations::load(dos, "A:NOVEL.SRN");
  auto one = book.page(1);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].kind, AnnotationKind::Emphasis);
  EXPECT_EQ(one[1].text, sj("よみ"));

  // What is not a plain file of a reasonable size is not read at all.
  std::filesystem::resize_file(dir / "NOVEL.RBY", ANNOTATION_FILE_MAX_BYTES + 1);
  EXPECT_TRUE(BookAnnotations::load(dos, "A:NOVEL.SRN").empty());

  write_file(dir / "GOOD.RBY", "R 1 71 0 0 a\r\n");
  std::filesystem::remove(dir / "NOVEL.RBY");
  std::filesystem::create_symlink(dir / "GOOD.RBY", dir / "NOVEL.RBY");
  EXPECT_FALSE(BookAnnotations::load(dos, "A:GOOD.SRN").empty());
  EXPECT_TRUE(BookAnnotations::load(dos, "A:NOVEL.SRN").empty());

  std::filesystem::remove(dir / "NOVEL.RBY");
  ASSERT_EQ(mkfifo((dir / "NOVEL.RBY").c_str(), 0600), 0);
  std::string root = dir.path().string();
  EXPECT_TRUE(test::finishes_within(std::chrono::seconds(5), [root] {
    DosServices own{root, {}, root};
    EXPECT_TRUE(BookAnnotations::load(own, "A:NOVEL.SRN").empty());
  }));
}

}  // namespace
}  // namespace soran
