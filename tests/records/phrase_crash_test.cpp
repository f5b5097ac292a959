// The phrase file killed at any moment of its normalising copy or of a line being added is
// whole: the old file as it was, or the new one, never a mix, a cut-off file or no file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "records/phrase_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

constexpr char BOOK[] = "A:\\NOVEL.SRN";

// What follows the text of a file edited by hand: a 1Ah byte with more after it, which every copy
// keeps as it stands, after the lines.
const std::string AFTER_THE_TEXT = std::string("\x1A") + "kept\r\n";

// A file as a hand or another program might leave it: stray CRs, and a 1Ah byte with more
// after it. Its clean form is what the first load makes of it.
std::string dirty_file() {
  std::string bytes;
  for (int i = 1; i <= 200; ++i) {
    bytes += std::to_string(i % 5 + 1) + ",72,3,3\tPHRASE\r" + std::to_string(i) + "\t\t\r\n";
  }
  return bytes + AFTER_THE_TEXT;
}

// The lines of the clean file.
std::string clean_lines() {
  std::string bytes;
  for (int i = 1; i <= 200; ++i) {
    bytes += std::to_string(i % 5 + 1) + ",72,3,3\tPHRASE" + std::to_string(i) + "\t\t\r\n";
  }
  return bytes;
}

std::string added_line(int n) {
  std::string line = format_phrase_record(PagePhrase{7, 9, 3, 4, "ADDED", std::to_string(n), ""});
  line.insert(line.size() - 1, "\r");
  return line;
}

// The clean file with the lines 1..n added.
std::string with_added(int n) {
  std::string bytes = clean_lines();
  for (int i = 1; i <= n; ++i) bytes += added_line(i);
  return bytes + AFTER_THE_TEXT;
}

// How many lines the file holds added after the clean file; -1 when it is the dirty file
// untouched, -2 when it is neither.
int lines_added(const std::string& bytes) {
  if (bytes == dirty_file()) return -1;
  if (bytes.compare(0, clean_lines().size(), clean_lines()) != 0) return -2;
  int n = 0;
  while (bytes.size() > with_added(n).size()) ++n;
  return bytes == with_added(n) ? n : -2;
}

// Opens the book and adds a phrase, again and again, until it is killed.
[[noreturn]] void open_and_add_for_ever(DosServices dos, int next) {
  for (;; ++next) {
    PhraseIndex index = load_phrase_index(dos, BOOK);
    append_phrase(dos, index, PagePhrase{7, 9, 3, 4, "ADDED", std::to_string(next), ""});
  }
}

TEST(PhraseCrashTest, AKilledCopyOrAdditionLeavesTheOldOrTheNewFileWhole) {
  TempDir dir;
  DosServices dos(dir.path().string(), {}, dir.path().string());
  const auto wrd = dir / "NOVEL.WRD";
  write_file(wrd, dirty_file());

  std::mt19937 random(4321);
  std::uniform_int_distribution<int> delay_us(0, 6000);
  int added = -1;  // the file is still the dirty one
  int advanced = 0;
  for (int round = 0; round < 60; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) open_and_add_for_ever(dos, std::max(added, 0) + 1);

    // Now and then let the child get through, so that kills land after completed rewrites too.
    if (round % 10 == 9) {
      // Bounded only so that an addition that never ends fails the test: a busy disk can make
      // one take seconds.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      while (lines_added(read_file(wrd)) == added && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    int now = lines_added(read_file(wrd));
    ASSERT_NE(now, -2) << "round " << round << ": the file is neither the old one nor a new one";
    ASSERT_GE(now, added) << "round " << round;  // lines are only ever added
    if (now != added) ++advanced;
    added = now;
  }
  EXPECT_GE(advanced, 6);
  // Whatever the last kill left, the next opening reads every line the file holds.
  PhraseIndex index = load_phrase_index(dos, BOOK);
  EXPECT_EQ(index.lines.size(), std::min<size_t>(200u + static_cast<size_t>(std::max(added, 0)), PHRASE_LINES_INDEXED));
}

}  // namespace
}  // namespace soran
