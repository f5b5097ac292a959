// The annotation file killed at any moment of its writing is whole: the old file or the new one,
// never a mix, a cut-off file or no file, and it loads whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "book/page_grid.h"
#include "records/annotation_file.h"
#include "records/book_annotations.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

constexpr char BOOK[] = "A:\\NOVEL.SRN";
constexpr int PARTS = 6000;

// The versions of a book's annotations, told apart by the number in their readings.
PlacedAnnotations version(int which) {
  PlacedAnnotations parts;
  for (int i = 0; i < PARTS; ++i) {
    PlacedAnnotation part;
    part.page = 1 + i / 40;
    part.slot = COLUMN_SLOTS[static_cast<size_t>(i % PAGE_COLUMNS)];
    part.first_row = part.last_row = i % 20;
    part.text = sj("よみ") + std::to_string(which);
    parts.push_back(part);
  }
  return parts;
}

std::string file_of(int which) {
  std::string bytes = "; soran annotations 1\r\n";
  for (const PlacedAnnotation& part : version(which)) bytes += annotation_record(part);
  return bytes;
}

// Which version the file holds whole, or -1.
int version_in(const std::string& bytes) {
  const std::string reading = sj("よみ");
  size_t at = bytes.find(reading);
  if (at == std::string::npos) return -1;
  int which = std::atoi(bytes.c_str() + at + reading.size());
  return bytes == file_of(which) ? which : -1;
}

// Writes the versions after `last` one after another until it is killed.
[[noreturn]] void write_for_ever(DosServices dos, int last) {
  for (int which = last + 1;; ++which) write_annotation_file(dos, BOOK, version(which));
}

TEST(AnnotationCrashTest, AKilledWriteLeavesTheOldOrTheNewFileWhole) {
  test::TempDir dir;
  DosServices dos(dir.path().string(), {}, dir.path().string());
  ASSERT_TRUE(write_annotation_file(dos, BOOK, version(0)));
  std::mt19937 random(2468);
  std::uniform_int_distribution<int> delay_us(0, 8000);
  int changes = 0, last = 0;
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) write_for_ever(dos, last);
    if (round % 8 == 7) {  // now and then a kill after a completed write
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      while (version_in(test::read_file(dir / "NOVEL.RBY")) == last &&
             std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    int now = version_in(test::read_file(dir / "NOVEL.RBY"));
    ASSERT_NE(now, -1) << "round " << round << ": neither the old file nor the new one";
    ASSERT_GE(now, last) << "round " << round;
    if (now != last) ++changes;
    last = now;
  }
  EXPECT_GE(changes, 5);  // at least the rounds that waited for a completed write
  BookAnnotations loaded = BookAnnotations::load(dos, BOOK);
  size_t parts = 0;
  for (int page = 1; page <= PARTS / 40; ++page) parts += loaded.page(page).size();
  EXPECT_EQ(parts, static_cast<size_t>(PARTS));
}

}  // namespace
}  // namespace soran
