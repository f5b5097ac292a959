// Choosing a source in the chooser, giving it a title and converting it into a book: the panel's
// messages, the book's bytes and the history record.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "book/source_encoding.h"
#include "e2e/chooser_fixture.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;

// `n` short lines of Shift-JIS text.
std::string sjis_lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += sj("吾輩は猫である。名前はまだ無い。") + "\r\n";
  return text;
}

class Conversion : public ChooserRun {
 protected:
  // SOURCE.TXT as the only TXT file of the start-up folder, on slot 3 of the listing.
  void make_source(std::string_view bytes, const fs::path& folder = {}) {
    write_file((folder.empty() ? work : folder) / "SOURCE.TXT", bytes);
    settings.source_ext = "TXT";
  }
  // Steps that choose SOURCE.TXT and wait at the title entry.
  Step choose_source() {
    return [&] {
      press(EditKey::Down);
      press(EditKey::Down);
      type("\r");
    };
  }
};

TEST_F(Conversion, ConvertsIntoTheBookFolderAndRecordsTheBook) {
  fs::create_directories(dir / "BOOKS");
  make_source(sjis_lines(40));
  settings.book_dir = "a:\\books\\";  // upper-cased for the book path
  settings.to_kanji_numerals = 1;
  settings.break_rule = 0;
  bool done = run({
      choose_source(),
      [&] {
        EXPECT_EQ(line(47, 12), "タイトルを入れてください");
        EXPECT_EQ(line(47, 13), "中止はＥＳＣキー");
        EXPECT_EQ(line(47, 5), "SOURCE.TXT");  // the file being converted
        EXPECT_EQ(host.cell(46, 15).code, 0x9C);  // the frame of the field
        EXPECT_EQ(host.cell(72, 17).code, 0x9F);
        EXPECT_EQ(line(46, 4), "");  // the list has gone
        type_title("吾輩は猫である");
      },
      [&] {
        // The reader has the new book open at its first page.
        std::string book = read_file(dir / "BOOKS" / "SOURCE.SRN");
        EXPECT_EQ(program.console.read_screen_text(1, 3, 73), book.substr(0, 73));
        EXPECT_EQ(text(18, 25, 3), "  1") << line(1, 25);
        type("\x08\x08\x08\r\r");  // the quit button, and yes
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  });
  EXPECT_TRUE(done);

  int pages = 0;
  std::string expected = batch_converted(work / "SOURCE.TXT", program.settings, &pages);
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(same_bytes(read_file(dir / "BOOKS" / "SOURCE.SRN"), expected));
  EXPECT_FALSE(fs::exists(work / "SOURCE.SRN"));
  EXPECT_EQ(program.state.book_path, "A:\\BOOKS\\SOURCE.SRN");
  EXPECT_EQ(program.state.total_pages, pages);
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0], (HistoryEntry{1, pages, "A:\\BOOKS\\SOURCE.SRN", sj("吾輩は猫である")}));
}

TEST_F(Conversion, EscOrAnEmptyTitleCancels) {
  make_source(sjis_lines(3));
  // The field starts with the text's first line: ESC leaves it, and so does RETURN once CTRL+Y
  // has emptied it. Each time the main menu follows.
  bool done = run({choose_source(), [&] { type("\x1B"); },
                   [&] {
                     EXPECT_TRUE(main_menu_shown());
                     type("\r");
                   },
                   choose_source(), [&] { type("\x19\r"); }, [&] { EXPECT_TRUE(main_menu_shown()); }});
  EXPECT_TRUE(done);
  EXPECT_FALSE(fs::exists(work / "SOURCE.SRN"));
  EXPECT_TRUE(history().empty());
}

TEST_F(Conversion, TitleOfTwentyFourBytesIsTaken) {
  make_source(sjis_lines(3));
  // The 24th byte ends the input by itself: no RETURN is needed.
  bool done = run({choose_source(), [&] { host.type_text("一二三四五六七八九十壱弐"); }});
  EXPECT_TRUE(done);
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0].title, sj("一二三四五六七八九十壱弐"));
  EXPECT_TRUE(fs::exists(work / "SOURCE.SRN"));
}

TEST_F(Conversion, AnUnchangedTextOpensItsBookWhereReadingStoppedWithoutATitle) {
  make_source(sjis_lines(80));
  std::string earlier = batch_converted(work / "SOURCE.TXT", settings);
  write_file(work / "SOURCE.SRN", earlier);
  write_history({"  3,  5,SOURCE.SRN,猫"});
  bool done = run({
      choose_source(),
      [&] {
        EXPECT_EQ(text(18, 25, 3), "  3") << "no title asked, the reader at the recorded page: " << line(1, 25);
        EXPECT_EQ(host.book_title(), "猫");
        type("\x08\x08\x08\r\r");  // the quit button, and yes
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(same_bytes(read_file(work / "SOURCE.SRN"), earlier));
  EXPECT_FALSE(fs::exists(work / "SOURCE.$$$"));
  EXPECT_EQ(history_records(), (std::vector<std::string>{"  3,  5,SOURCE.SRN,猫"}));
}

// What makes a book the person's: its record, its phrases or its clippings.
enum class KeptBy { Record, Phrases, Clippings };

class KeptBook : public Conversion, public ::testing::WithParamInterface<KeptBy> {};

TEST_P(KeptBook, ANewTextOfItsNameTakesTheFirstFreeNameAndRow25SaysWhich) {
  // SOURCE.SRN made earlier from another text; SOURCE1 is taken by clippings left behind.
  fs::create_directories(dir / "OTHER");
  write_file(dir / "OTHER" / "SOURCE.DOC", sjis_lines(3));
  std::string earlier = batch_converted(dir / "OTHER" / "SOURCE.DOC", {});
  write_file(work / "SOURCE.SRN", earlier);
  write_file(work / "SOURCE.WRD", "");  // as opening a book leaves it
  write_file(work / "SOURCE1.CUT", sj("残った切り抜き\r\n"));
  std::vector<std::string> records;
  switch (GetParam()) {
    case KeptBy::Record:
      records.push_back("  2,  1,SOURCE.SRN,前の本");
      break;
    case KeptBy::Phrases:
      write_file(work / "SOURCE.WRD", sj("1,44,5,6\t猫\t一\t二\r\n"));
      break;
    case KeptBy::Clippings:
      write_file(work / "SOURCE.CUT", sj("切り抜き\r\n"));
      break;
  }
  write_history(records);
  std::string wrd = read_file(work / "SOURCE.WRD");

  make_source(sjis_lines(80));
  bool done = run({
      choose_source(),
      [&] {
        EXPECT_EQ(line(1, 25), "  SOURCE.SRN は別の本です。この本は SOURCE2.SRN に作ります");
        EXPECT_EQ(line(47, 16, 71), "吾輩は猫である。名前はま") << "the text's first line, cut to the field";
        if (GetParam() == KeptBy::Record) screenshot("conversion_title_of_a_book_kept_apart.png");
        type_title("新しい本");
      },
      [&] {
        EXPECT_EQ(line(1, 25).find("SOURCE2"), std::string::npos) << "the reader has the row";
        type("\x08\x08\x08\r\r");
      },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(same_bytes(read_file(work / "SOURCE.SRN"), earlier));
  EXPECT_EQ(read_file(work / "SOURCE.WRD"), wrd);
  int pages = 0;
  EXPECT_TRUE(same_bytes(read_file(work / "SOURCE2.SRN"), batch_converted(work / "SOURCE.TXT", {}, &pages)));
  EXPECT_EQ(program.state.book_path, "SOURCE2.SRN");
  records.push_back("  1,  " + std::to_string(pages) + ",SOURCE2.SRN,新しい本");
  EXPECT_EQ(history_records(), records);
}

INSTANTIATE_TEST_SUITE_P(Conversion, KeptBook,
                         ::testing::Values(KeptBy::Record, KeptBy::Phrases, KeptBy::Clippings));

TEST_F(Conversion, ABookOfTheNameWithNeitherRecordNorNotesIsReplaced) {
  fs::create_directories(dir / "OTHER");
  write_file(dir / "OTHER" / "SOURCE.DOC", sjis_lines(3));
  write_file(work / "SOURCE.SRN", batch_converted(dir / "OTHER" / "SOURCE.DOC", {}));
  write_file(work / "SOURCE.WRD", "");
  // The annotations of the earlier book belong to its pages, not to the new book's.
  write_file(work / "SOURCE.RBY", "R 1 71 0 0 a\r\n");
  make_source(sjis_lines(80));
  bool done = run({choose_source(), [&] {
                     EXPECT_EQ(line(1, 25).find("別の本"), std::string::npos) << line(1, 25);
                     type_title("新しい本");
                   }});
  EXPECT_TRUE(done);
  int pages = 0;
  EXPECT_TRUE(same_bytes(read_file(work / "SOURCE.SRN"), batch_converted(work / "SOURCE.TXT", {}, &pages)));
  EXPECT_FALSE(fs::exists(work / "SOURCE1.SRN"));
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0], (HistoryEntry{1, pages, "SOURCE.SRN", sj("新しい本")}));
  EXPECT_FALSE(fs::exists(work / "SOURCE.RBY"));
}

TEST_F(Conversion, AnAnnotationFileThatCannotGoIsToldAndTheBookStillOpens) {
  // A folder where the book's annotation file would be: the old annotations cannot be taken
  // away, which is said on row 25 before the reader opens the new book.
  fs::create_directories(dir / "BOOKS" / "SOURCE.RBY");
  settings.book_dir = "A:\\BOOKS\\";
  make_source(sjis_lines(30));
  bool done = run({
      choose_source(),
      [&] { type_title("本"); },
      [&] {
        EXPECT_NE(host.row_text(25).find("ルビ情報ファイルを書き込めません！"), std::string::npos)
            << host.row_text(25);
        type(" ");
      },
      [&] {
        EXPECT_EQ(text(18, 25, 3), "  1") << line(1, 25);  // the reader, at page 1
        type("\x08\x08\x08\r\r");
      },
      [&] { EXPECT_TRUE(main_menu_shown()); },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(fs::is_directory(dir / "BOOKS" / "SOURCE.RBY"));
  EXPECT_TRUE(fs::exists(dir / "BOOKS" / "SOURCE.SRN"));
  EXPECT_EQ(history().size(), 1u);
}

TEST_F(Conversion, Utf8SourceGivesTheBookOfItsShiftJisForm) {
  std::string sjis = sjis_lines(30) + sj("〜最後の行〜");
  write_file(dir / "ORIGINAL.TXT", sjis);
  make_source("\xEF\xBB\xBF" + sjis_to_utf8(sjis));
  bool done = run({choose_source(), [&] { type_title("utf8"); }});
  EXPECT_TRUE(done);
  std::string expected = batch_converted(dir / "ORIGINAL.TXT", {});
  EXPECT_TRUE(same_bytes(read_file(work / "SOURCE.SRN"), expected));
  EXPECT_TRUE(same_bytes(batch_converted(work / "SOURCE.TXT", {}), expected));  // the batch converter too
  EXPECT_EQ(history().size(), 1u);
}

// Half-width katakana after a letter read as one two-byte UTF-8 sequence (C8 BA), but with no
// kana or kanji of UTF-8 in it the file is Shift-JIS, and ﾈｺ reach the book as they are.
TEST_F(Conversion, ShiftJisSourceThatIsAlsoValidUtf8StaysShiftJis) {
  make_source("Neko: \xC8\xBA\r\n");
  bool done = run({choose_source(), [&] { type_title("neko"); }});
  EXPECT_TRUE(done);
  std::string book = read_file(work / "SOURCE.SRN");
  EXPECT_EQ(book.find(GETA_MARK), std::string::npos);
  EXPECT_NE(book.find('\xC8'), std::string::npos);
  EXPECT_NE(book.find('\xBA'), std::string::npos);
}

TEST_F(Conversion, TooLittleFreeSpaceStopsBeforeTheBook) {
  std::string source = sjis_lines(20);
  make_source(source);
  uint64_t needed = 3 * source.size();
  dos().simulate_free_space(1, needed - 1);
  bool done = run({
      choose_source(),
      [&] {
        EXPECT_EQ(line(47, 9), "ディスク残容量が不足です");
        EXPECT_EQ(line(47, 11), "残容量   " + std::to_string(needed - 1) + " byte");
        EXPECT_EQ(line(47, 12), "必要容量 " + std::to_string(needed) + " byte");
        EXPECT_EQ(line(47, 14), "何かキーを押してください");
        type(" ");
      },
  });
  EXPECT_TRUE(done);
  EXPECT_FALSE(fs::exists(work / "SOURCE.SRN"));
  EXPECT_TRUE(history().empty());
}

TEST_F(Conversion, ExactlyThreeTimesTheSourceIsEnough) {
  // A source big enough that its one-page book fits in three times its size: 280 full-width
  // characters fill 14 columns, and the book's 1650 bytes are less than 3 x 560.
  std::string source;
  for (int i = 0; i < 280; ++i) source += sj("字");
  make_source(source);
  dos().simulate_free_space(1, 3 * source.size());
  bool done = run({choose_source(), [&] { type_title("t"); }});
  EXPECT_TRUE(done);
  int pages = 0;
  EXPECT_TRUE(same_bytes(read_file(work / "SOURCE.SRN"), batch_converted(work / "SOURCE.TXT", {}, &pages)));
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(history().size(), 1u);
}

TEST_F(Conversion, BookThatCannotBeCreatedIsReported) {
  make_source(sjis_lines(3));
  settings.book_dir = "A:\\NOSUCH\\";
  bool done = run({
      choose_source(),
      [&] {
        EXPECT_EQ(line(47, 11), "ファイル書込ができません");
        EXPECT_EQ(line(47, 13), "何かキーを押してください");
        type(" ");
      },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(history().empty());
}

TEST_F(Conversion, DiskThatFillsWhileTheBookIsWrittenLeavesNoBook) {
  // The space rule lets the run start, but the book is far bigger than its short source.
  std::string source = sjis_lines(60);
  make_source(source);
  dos().simulate_free_space(1, 3 * source.size());
  bool done = run({
      choose_source(),
      [&] {
        EXPECT_EQ(line(47, 11), "ファイル書込ができません");
        EXPECT_EQ(line(47, 13), "何かキーを押してください");
        EXPECT_EQ(line(52, 12), "");  // the progress line made room for the message
        type(" ");
      },
  });
  EXPECT_TRUE(done);
  EXPECT_FALSE(fs::exists(work / "SOURCE.SRN"));
  EXPECT_TRUE(test::scratch_files_in(work).empty());
  EXPECT_TRUE(history().empty());
}

TEST_F(Conversion, FailedRunKeepsTheEarlierBookOfThatName) {
  write_file(dir / "EARLIER.TXT", sjis_lines(2));
  std::string earlier = batch_converted(dir / "EARLIER.TXT", {});
  ASSERT_FALSE(earlier.empty());
  write_file(work / "SOURCE.SRN", earlier);
  std::string source = sjis_lines(60);
  make_source(source);
  dos().simulate_free_space(1, 3 * source.size());
  bool done = run({choose_source(), [&] { type(" "); }});
  EXPECT_TRUE(done);
  EXPECT_TRUE(same_bytes(read_file(work / "SOURCE.SRN"), earlier));
  EXPECT_TRUE(test::scratch_files_in(work).empty());
}

TEST_F(Conversion, BookDriveThatIsNotReadyIsReported) {
  TempDir volume;
  use_drives({volume.path()});
  fs::remove_all(volume.path());
  make_source(sjis_lines(3));
  settings.book_dir = "B:\\";
  bool done = run({
      choose_source(),
      [&] {
        EXPECT_EQ(line(47, 11), "ドライブ  B が準備されて");
        EXPECT_EQ(attr(47, 11), attr_of(color::YELLOW));
        type(" ");
      },
  });
  EXPECT_TRUE(done);
  EXPECT_TRUE(history().empty());
}

}  // namespace
}  // namespace soran::test
