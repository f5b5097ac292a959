#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "machine/text_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

struct Piece {
  std::string text;
  bool eof_after;
};

struct ReadCase {
  const char* name;
  std::string disk;
  size_t max_bytes;
  std::vector<Piece> pieces;  // what each read delivers, then a read that delivers nothing
};

class TextFileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextFileReadTest, BoundedReadsBehaveAsFgetsInTextMode) {
  const ReadCase& c = GetParam();
  TempDir dir;
  write_file(dir / "f", c.disk);
  auto file = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
  ASSERT_TRUE(file);
  std::string line;
  for (const Piece& p : c.pieces) {
    ASSERT_TRUE(file->gets(line, c.max_bytes)) << "expected " << p.text;
    EXPECT_EQ(line, p.text);
    EXPECT_EQ(file->eof(), p.eof_after) << "after " << p.text;
  }
  EXPECT_FALSE(file->gets(line, c.max_bytes));
  EXPECT_EQ(line, "");
  EXPECT_TRUE(file->eof());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileReadTest,
    ::testing::Values(
        ReadCase{"empty", "", 80, {}},
        ReadCase{"final_line_end", "ab\r\ncd\r\n", 80, {{"ab\n", false}, {"cd\n", false}}},
        ReadCase{"no_final_line_end", "ab\r\ncd", 80, {{"ab\n", false}, {"cd", true}}},
        ReadCase{"long_line_in_pieces", "abcdef\r\n", 4, {{"abcd", false}, {"ef\n", false}}},
        ReadCase{"piece_ends_just_before_line_end",
                 "abcd\r\nx",
                 4,
                 {{"abcd", false}, {"\n", false}, {"x", true}}},
        ReadCase{"every_cr_dropped_and_not_counted",
                 "a\rb\r\r\r\ncd",
                 3,
                 {{"ab\n", false}, {"cd", true}}},
        ReadCase{"eof_byte_ends_the_text",
                 "ab\r\ncd\x1A"
                 "ef\r\n",
                 80,
                 {{"ab\n", false}, {"cd", true}}},
        ReadCase{"eof_byte_first",
                 "\x1A"
                 "abc",
                 80,
                 {}},
        ReadCase{"binary_bytes_kept",
                 std::string("a\0b\xFF\n", 5),
                 80,
                 {{std::string("a\0b\xFF\n", 5), false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileTest, LinesLongerThanTheReadBufferComeWhole) {
  TempDir dir;
  // A CR LF that straddles the 64 KiB read chunk, and a line of several chunks.
  std::string first(65535, 'x');
  std::string second(200000, 'y');
  write_file(dir / "f", first + "\r\n" + second + "\r\n");
  auto file = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
  ASSERT_TRUE(file);
  std::string line;
  ASSERT_TRUE(file->gets(line, 1 << 20));
  EXPECT_EQ(line, first + "\n");
  ASSERT_TRUE(file->gets(line, 1 << 20));
  EXPECT_EQ(line, second + "\n");
  EXPECT_FALSE(file->gets(line, 1 << 20));
}

// Line reads look for LF, CR and 1Ah many bytes at a time: wherever a stop stands, within or
// across those blocks, and whatever the bound, they give what reading byte by byte gives.
TEST(TextFileTest, LineReadsFindEachStopWhereverItStands) {
  TempDir dir;
  for (char stop : {'\n', '\r', '\x1A'}) {
    for (size_t at = 0; at < 40; ++at) {
      std::string disk = std::string(at, 'a') + stop + std::string(at % 7, 'b') + "\r\nc";
      write_file(dir / "f", disk);
      for (size_t bound : {size_t{5}, size_t{16}, size_t{17}, size_t{80}}) {
        auto by_line = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
        auto by_byte = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
        ASSERT_TRUE(by_line && by_byte);
        for (;;) {
          std::string expected;
          int c = 0;
          while (expected.size() < bound && (c = by_byte->getc()) >= 0) {
            expected.push_back(static_cast<char>(c));
            if (c == '\n') break;
          }
          std::string line;
          bool got = by_line->gets(line, bound);
          ASSERT_EQ(line, expected) << "stop " << int(stop) << " at " << at << ", bound " << bound;
          ASSERT_EQ(got, !expected.empty());
          if (!got) break;
        }
      }
    }
  }
}

// Reads across lines give the bytes that reading byte by byte gives, whatever the bound and
// wherever a CR or a 1Ah stands: within or across the blocks of 32 and 16 bytes it copies at
// once, and across the 64 KiB read chunks (a CR LF straddling one, lone CRs in a row).
TEST(TextFileTest, ReadsAcrossLinesGiveWhatReadingByteByByteGives) {
  TempDir dir;
  std::vector<std::string> disks;
  for (char stop : {'\r', '\x1A'}) {
    for (size_t at = 0; at < 40; ++at) disks.push_back(std::string(at, 'a') + stop + std::string(at % 7, 'b') + "\r\nc");
  }
  disks.push_back(std::string(65535, 'x') + "\r\n" + std::string(70000, 'y') + "\r\r\r\n" + std::string(9, 'z'));
  disks.push_back("");
  for (const std::string& disk : disks) {
    write_file(dir / "f", disk);
    for (size_t bound : {size_t{1}, size_t{5}, size_t{16}, size_t{17}, size_t{80}, size_t{1} << 16}) {
      auto by_block = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
      auto by_byte = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
      ASSERT_TRUE(by_block && by_byte);
      std::string expected, got, block(bound, '\0');
      for (int c; (c = by_byte->getc()) >= 0;) expected.push_back(static_cast<char>(c));
      for (size_t n; (n = by_block->read_text(block.data(), bound)) > 0;) {
        ASSERT_LE(n, bound);
        got.append(block, 0, n);
      }
      ASSERT_TRUE(got == expected) << disk.size() << " bytes on disk, bound " << bound;
      EXPECT_TRUE(by_block->eof());
      EXPECT_FALSE(by_block->error());
    }
    // A text kept in memory reads the same.
    auto memory = TextFile::read_memory(ByteBuffer(disk.begin(), disk.end()));
    std::string got, block(80, '\0');
    for (size_t n; (n = memory->read_text(block.data(), block.size())) > 0;) got.append(block, 0, n);
    auto by_byte = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
    std::string expected;
    for (int c; (c = by_byte->getc()) >= 0;) expected.push_back(static_cast<char>(c));
    EXPECT_TRUE(got == expected) << disk.size() << " bytes in memory";
  }
  // A read that fails part-way gives what came before it, then nothing, with the error set.
  write_file(dir / "f", "abc\r\ndef\r\n");
  auto failing = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
  ASSERT_TRUE(failing);
  failing->limit_reading(7);
  char block[80];
  EXPECT_EQ(failing->read_text(block, sizeof block), 6u);
  EXPECT_EQ(std::string(block, 6), "abc\nde");
  EXPECT_EQ(failing->read_text(block, sizeof block), 0u);
  EXPECT_TRUE(failing->error());
}

TEST(TextFileTest, GetcDropsCrAndStopsAtEofByte) {
  TempDir dir;
  write_file(dir / "f",
             "a\r\nb\x1A"
             "c");
  auto file = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->getc(), 'a');
  EXPECT_EQ(file->getc(), '\n');
  EXPECT_EQ(file->getc(), 'b');
  EXPECT_FALSE(file->eof());
  EXPECT_EQ(file->getc(), -1);
  EXPECT_TRUE(file->eof());
  EXPECT_EQ(file->getc(), -1);
}

TEST(TextFileTest, PositionsAreDiskOffsetsAndSeekClearsEof) {
  TempDir dir;
  write_file(dir / "f",
             "ab\r\ncd\r\nef\x1A"
             "gh");
  auto file = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
  ASSERT_TRUE(file);
  std::string line;
  EXPECT_EQ(file->tell(), 0);
  file->gets(line, 80);
  EXPECT_EQ(file->tell(), 4);
  file->gets(line, 80);
  EXPECT_EQ(file->tell(), 8);
  file->gets(line, 80);
  EXPECT_EQ(line, "ef");
  EXPECT_TRUE(file->eof());

  ASSERT_TRUE(file->seek(4));
  EXPECT_FALSE(file->eof());
  ASSERT_TRUE(file->gets(line, 80));
  EXPECT_EQ(line, "cd\n");
  // Going back over the 1Ah byte reads up to it again; a position past it reads on from there.
  ASSERT_TRUE(file->seek(0));
  int lines = 0;
  while (file->gets(line, 80)) ++lines;
  EXPECT_EQ(lines, 3);
  ASSERT_TRUE(file->seek(11));
  ASSERT_TRUE(file->gets(line, 80));
  EXPECT_EQ(line, "gh");
}

TEST(TextFileTest, WritingTurnsLineFeedsIntoCrLfAndAppendingExtends) {
  TempDir dir;
  std::string path = (dir / "f").string();
  {
    auto file = TextFile::open(path, TextFile::Mode::Write);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->write("one\ntwo"));
    EXPECT_TRUE(file->put('\n'));
    EXPECT_EQ(file->tell(), 10);
    EXPECT_TRUE(file->close());
  }
  EXPECT_EQ(read_file(path), "one\r\ntwo\r\n");
  {
    auto file = TextFile::open(path, TextFile::Mode::Append);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->tell(), 10);
    EXPECT_TRUE(file->write("three\n"));
    EXPECT_TRUE(file->flush(true));
    EXPECT_EQ(file->size(), 17);
  }
  EXPECT_EQ(read_file(path), "one\r\ntwo\r\nthree\r\n");
  {
    auto file = TextFile::open(path, TextFile::Mode::Write);
    ASSERT_TRUE(file);
  }
  EXPECT_EQ(read_file(path), "");
}

TEST(TextFileTest, AFullDiskFailsTheWriteAndTheClose) {
  TempDir dir;
  std::string path = (dir / "f").string();
  auto file = TextFile::open(path, TextFile::Mode::Write);
  ASSERT_TRUE(file);
  file->limit_growth(5);
  file->write("abc\ndef\n");  // 10 bytes on disk
  EXPECT_FALSE(file->flush());
  EXPECT_TRUE(file->error());
  EXPECT_FALSE(file->write("x"));
  EXPECT_FALSE(file->close());
  EXPECT_EQ(read_file(path), "abc\r\n");
}

TEST(TextFileTest, AReadErrorEndsTheTextAndIsReported) {
  TempDir dir;
  write_file(dir / "f", "abc\r\ndef\r\nghi\r\n");
  auto file = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
  ASSERT_TRUE(file);
  file->limit_reading(7);  // "abc\r\nde" can be read, then the disk fails
  std::string line;
  EXPECT_TRUE(file->gets(line, 80));
  EXPECT_EQ(line, "abc\n");
  EXPECT_TRUE(file->gets(line, 80));
  EXPECT_EQ(line, "de");
  EXPECT_TRUE(file->error());
  EXPECT_FALSE(file->gets(line, 80));
  EXPECT_TRUE(file->eof());
}

// A text kept in memory reads as the file of the same bytes: lines, bytes, positions, seeks
// back and past the end, a 1Ah byte, the size, and a reading limit that ends it with an error.
TEST(TextFileTest, ATextInMemoryReadsAsTheFileOfItsBytes) {
  const std::string texts[] = {"abc\r\ndef\r\nghi", "x\r\n\x1A" "after\r\n", "", "\r\r\n\n" + std::string(70000, 'a') + "\n"};
  TempDir dir;
  for (const std::string& text : texts) {
    write_file(dir / "f", text);
    auto disk = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
    auto memory = TextFile::read_memory(ByteBuffer(text.begin(), text.end()));
    ASSERT_TRUE(disk && memory);
    EXPECT_EQ(memory->size(), disk->size());
    // What each of a series of reads gives, with the position and the flags after it.
    auto trace = [](TextFile& f) {
      std::string seen, piece;
      auto note = [&](const std::string& what) {
        seen += what + "|" + std::to_string(f.tell()) + (f.eof() ? "e" : "") + (f.error() ? "!" : "") + "\n";
      };
      f.gets(piece, 5);
      note(piece);
      f.gets(piece, 80);
      note(piece);
      note(std::to_string(f.getc()));
      note(f.seek(1) ? "seek 1" : "no seek 1");
      f.read_bytes(piece, 4);
      note(piece);
      note(f.seek(1 << 20) ? "seek far" : "no seek far");
      note(f.gets(piece, 80) ? piece : "nothing");
      while (f.gets(piece, 80)) {
      }
      note("end");
      note(f.seek(0) ? "seek 0" : "no seek 0");
      f.gets(piece, 80);
      note(piece);
      return seen;
    };
    const std::string from_disk = trace(*disk);
    EXPECT_TRUE(trace(*memory) == from_disk) << "for a text of " << text.size() << " bytes";
  }
  // A limit on reading set at the start cuts the text there, with a read error.
  write_file(dir / "f", "abc\r\ndef\r\n");
  auto disk = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
  const std::string bytes = "abc\r\ndef\r\n";
  auto memory = TextFile::read_memory(ByteBuffer(bytes.begin(), bytes.end()));
  for (TextFile* f : {disk.get(), memory.get()}) {
    f->limit_reading(7);
    std::string line, all;
    while (f->gets(line, 80)) all += line;
    EXPECT_EQ(all, "abc\nde");
    EXPECT_TRUE(f->error());
  }
}

TEST(TextFileTest, OnlyRegularFilesOpen) {
  TempDir dir;
  EXPECT_FALSE(TextFile::open((dir / "missing").string(), TextFile::Mode::Read));
  EXPECT_FALSE(TextFile::open(dir.path().string(), TextFile::Mode::Read));
  EXPECT_FALSE(TextFile::open(dir.path().string(), TextFile::Mode::Append));
  // A pipe with nobody at the other end would block a plain open for ever.
  std::string pipe = (dir / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(TextFile::open(pipe, TextFile::Mode::Read));
  EXPECT_FALSE(TextFile::open(pipe, TextFile::Mode::Write));
  EXPECT_FALSE(TextFile::open("/dev/null", TextFile::Mode::Read));
}

TEST(TextFileTest, ReadingAWriteFileAndWritingAReadFileFail) {
  TempDir dir;
  write_file(dir / "f", "abc\r\n");
  std::string line;
  auto reader = TextFile::open((dir / "f").string(), TextFile::Mode::Read);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->write("x"));
  auto writer = TextFile::open((dir / "g").string(), TextFile::Mode::Write);
  ASSERT_TRUE(writer);
  EXPECT_FALSE(writer->gets(line, 80));
  EXPECT_EQ(writer->getc(), -1);
}

TEST(SameFileBytes, WholeFilesComparedPieceByPiece) {
  TempDir dir;
  const std::string big(200000, 'x');
  std::string big_changed = big;
  big_changed[150000] = 'y';  // beyond the first piece read
  struct Case {
    const char* name;
    std::string a, b;
    bool same;
  } cases[] = {
      {"the same bytes", big, big, true},
      {"two empty files", "", "", true},
      {"a byte differs beyond the first piece", big, big_changed, false},
      {"one is longer", "abc", "abcd", false},
      {"CR LF is not LF", "a\r\n", "a\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir / "A", c.a);
    write_file(dir / "B", c.b);
    EXPECT_EQ(same_file_bytes((dir / "A").string(), (dir / "B").string()), c.same);
  }
  // Only regular files are read: a pipe nobody writes to is not waited on.
  ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0600), 0);
  EXPECT_FALSE(same_file_bytes((dir / "A").string(), (dir / "PIPE").string()));
  EXPECT_FALSE(same_file_bytes((dir / "A").string(), (dir / "MISSING").string()));
}

}  // namespace
}  // namespace soran
