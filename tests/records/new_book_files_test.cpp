// A new book and its NAME.RBY put in place together: which files stand after each failure, and
// after a kill at any moment, a new book never beside the old book's NAME.RBY.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "records/new_book_files.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

constexpr char BOOK[] = "A:\\NOVEL.SRN";

// The book of version `which`, as a conversion writes it to its scratch file; its DOS path.
std::string scratch_book(DosServices& dos, int which, size_t bytes = 75 * 22) {
  DosServices::NewScratch made = dos.create_scratch_beside(BOOK);
  EXPECT_TRUE(made.file);
  std::string text = "book " + std::to_string(which) + "\r\n";
  text.resize(bytes, '.');
  EXPECT_TRUE(made.file->write_bytes(text) && made.file->close());
  return made.path;
}

std::string records_of(int which, int lines = 1) {
  std::string records;
  for (int i = 0; i < lines; ++i) records += "R 1 71 0 0 v" + std::to_string(which) + "\r\n";
  return records;
}

std::string annotation_file_of(int which, int lines = 1) {
  return "; soran annotations 1\r\n" + records_of(which, lines);
}

class NewBookFiles : public ::testing::Test {
 protected:
  test::TempDir dir;
  DosServices dos{dir.path().string(), {}, dir.path().string()};

  void old_book_with_annotations() {
    write_file(dir / "NOVEL.SRN", "old book\r\n");
    write_file(dir / "NOVEL.RBY", annotation_file_of(0));
  }
};

TEST_F(NewBookFiles, TheBookTakesItsNameWithItsAnnotationsAndAnOldFileGoesWhenItHasNone) {
  old_book_with_annotations();
  std::string scratch = scratch_book(dos, 1);
  EXPECT_EQ(place_new_book(dos, scratch, BOOK, records_of(1)), NewBookPlaced::Whole);
  EXPECT_EQ(read_file(dir / "NOVEL.SRN").substr(0, 8), "book 1\r\n");
  EXPECT_EQ(read_file(dir / "NOVEL.RBY"), annotation_file_of(1));

  // A link at the name goes too (the reader never reads one), and what it leads to stays.
  fs::remove(dir / "NOVEL.RBY");
  write_file(dir / "MINE.TXT", "mine\r\n");
  fs::create_symlink(dir / "MINE.TXT", dir / "NOVEL.RBY");
  EXPECT_EQ(place_new_book(dos, scratch_book(dos, 2), BOOK, {}), NewBookPlaced::Whole);
  EXPECT_EQ(read_file(dir / "NOVEL.SRN").substr(0, 8), "book 2\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "NOVEL.RBY")));
  EXPECT_EQ(read_file(dir / "MINE.TXT"), "mine\r\n");
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

TEST_F(NewBookFiles, AnAnnotationFileThatCannotBeWrittenLeavesTheNewBookAlone) {
  old_book_with_annotations();
  std::string scratch = scratch_book(dos, 1);
  dos.simulate_free_space(1, 30);  // the disk fills while the annotation file is written
  EXPECT_EQ(place_new_book(dos, scratch, BOOK, records_of(1, 100)), NewBookPlaced::AnnotationsNotWritten);
  EXPECT_EQ(read_file(dir / "NOVEL.SRN").substr(0, 8), "book 1\r\n");
  EXPECT_FALSE(fs::exists(dir / "NOVEL.RBY")) << "the old book's annotations beside the new book";
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

TEST_F(NewBookFiles, ABookThatCannotTakeItsNameLeavesNoNewFile) {
  // A folder where the book would go: the rename fails, and neither scratch file stays. The old
  // annotation file has gone already: it never stands beside another book than its own.
  fs::create_directory(dir / "NOVEL.SRN");
  write_file(dir / "NOVEL.RBY", annotation_file_of(0));
  std::string scratch = scratch_book(dos, 1);
  EXPECT_EQ(place_new_book(dos, scratch, BOOK, records_of(1)), NewBookPlaced::NotPlaced);
  EXPECT_TRUE(fs::is_directory(dir / "NOVEL.SRN"));
  EXPECT_FALSE(fs::exists(dir / "NOVEL.RBY"));
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

TEST_F(NewBookFiles, AFolderAtTheAnnotationsNameStaysAndTheBookTakesItsNameWithout) {
  write_file(dir / "NOVEL.SRN", "old book\r\n");
  fs::create_directory(dir / "NOVEL.RBY");
  EXPECT_EQ(place_new_book(dos, scratch_book(dos, 1), BOOK, records_of(1)), NewBookPlaced::AnnotationsNotWritten);
  EXPECT_EQ(read_file(dir / "NOVEL.SRN").substr(0, 8), "book 1\r\n");
  EXPECT_TRUE(fs::is_directory(dir / "NOVEL.RBY"));
  EXPECT_TRUE(test::scratch_files_in(dir.path()).empty());
}

// The version a file holds, by the number after `prefix` at its start or after the header; -1
// for none.
int version_in(const std::string& bytes, const std::string& prefix) {
  size_t at = bytes.find(prefix);
  if (at == std::string::npos) return -1;
  return std::atoi(bytes.c_str() + at + prefix.size());
}

[[noreturn]] void place_for_ever(DosServices dos, int last) {
  for (int which = last + 1;; ++which) {
    // Every third book has no annotations: its old NAME.RBY goes.
    std::string records = which % 3 == 0 ? std::string() : records_of(which, 2000);
    place_new_book(dos, scratch_book(dos, which, 200'000), BOOK, records);
  }
}

TEST_F(NewBookFiles, AKillAtAnyMomentNeverLeavesANewBookBesideTheOldAnnotations) {
  // The kills come at random moments over a few placements' time, however long a placement
  // takes on this build and disk, so that many rounds see a new book placed.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(place_new_book(dos, scratch_book(dos, 1, 200'000), BOOK, records_of(1, 2000)), NewBookPlaced::Whole);
  const auto placing_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  std::mt19937 random(1357);
  std::uniform_int_distribution<int> delay_us(0, static_cast<int>(std::max<int64_t>(30000, 5 * placing_us)));
  int last = 1, changes = 0;
  // Forty rounds, and more while fewer than five saw a new book (a disk that is slow for a while).
  for (int round = 0; round < 40 || (changes < 5 && round < 400); ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) place_for_ever(dos, last);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    int book = version_in(read_file(dir / "NOVEL.SRN"), "book ");
    ASSERT_GE(book, last) << "round " << round;
    if (fs::exists(dir / "NOVEL.RBY")) {
      std::string annotations = read_file(dir / "NOVEL.RBY");
      ASSERT_EQ(annotations, annotation_file_of(book, 2000))
          << "round " << round << ": book " << book << " beside the annotations of "
          << version_in(annotations, "v");
    }
    if (book != last) ++changes;
    last = book;
  }
  EXPECT_GE(changes, 5);
}

}  // namespace
}  // namespace soran
