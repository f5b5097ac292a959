// A rewrite of the history or of the settings killed at any moment leaves the file whole: the
// old content or the new, never a mix, a cut-off file or no file; and the scratch file that the
// kill leaves behind does not stand in the way of the next rewrite.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "records/history_file.h"
#include "records/settings_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

constexpr int RECORDS = 150;
constexpr int WATCHED = 75;  // the record the child keeps updating

std::string book_path(int n) {
  char path[32];
  std::snprintf(path, sizeof path, "A:\\BOOKS\\B%03d.SRN", n);
  return path;
}

// The whole file as it is when the watched record holds `page`.
std::string history_with(const std::string& header, int page) {
  std::string bytes = header;
  for (int n = 1; n <= RECORDS; ++n) {
    std::string line = n == WATCHED ? format_history_record(page, 500, book_path(n), "Watched")
                                    : format_history_record(n, n + 10, book_path(n), "Title");
    for (char c : line) {
      if (c == '\n') bytes.push_back('\r');
      bytes.push_back(c);
    }
  }
  return bytes;
}

// Keeps recording later and later pages of the watched book until it is killed.
[[noreturn]] void rewrite_for_ever(DosServices dos, int page) {
  BookIdentity state;
  state.book_path = book_path(WATCHED);
  state.book_title = "Watched";
  state.total_pages = 500;
  for (;;) {
    page = page % 30000 + 1;
    record_reading(dos, state, page);
  }
}

TEST(HistoryCrashTest, AKilledRewriteLeavesTheOldOrTheNewFileWhole) {
  TempDir dir;
  DosServices dos(dir.path().string(), {}, dir.path().string());
  ASSERT_TRUE(create_history_file(dos));
  std::string header = read_file(dir / "SORAN.DAT");
  write_file(dir / "SORAN.DAT", history_with(header, 1));

  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delay_us(0, 8000);
  int page = 1;
  int advanced = 0;
  for (int round = 0; round < 60; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) rewrite_for_ever(dos, page);

    // Now and then wait for the child to get a rewrite through, so that kills also land
    // after a run of completed ones and not only near the start.
    if (round % 10 == 9) {
      // Bounded only so that a rewrite that never ends fails the test: a busy disk can make one
      // take seconds.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      while (read_file(dir / "SORAN.DAT") == history_with(header, page) &&
             std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    HistoryList list;
    ASSERT_EQ(load_history(dos, list), HISTORY_CAPACITY) << "round " << round;
    int now = list.slots[WATCHED].last_page;
    ASSERT_EQ(read_file(dir / "SORAN.DAT"), history_with(header, now)) << "round " << round;
    // Pages only move on (the child starts from the page it finds and never wraps here).
    ASSERT_GE(now, page) << "round " << round;
    if (now != page) ++advanced;
    page = now;
  }
  EXPECT_GE(advanced, 6);
}

// Keeps saving settings that differ only in the page-turning interval, 1 to 30 and round again.
[[noreturn]] void save_for_ever(DosServices dos, int seconds) {
  for (;;) {
    seconds = seconds % 30 + 1;
    Settings settings;
    settings.auto_page_seconds = seconds;
    save_settings(dos, settings);
  }
}

TEST(SettingsCrashTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  TempDir dir;
  DosServices dos(dir.path().string(), {}, dir.path().string());
  auto file_with = [&](int seconds) {
    Settings settings;
    settings.auto_page_seconds = seconds;
    TempDir other;
    DosServices elsewhere(other.path().string(), {}, other.path().string());
    save_settings(elsewhere, settings);
    return read_file(other / "SORAN.DEF");
  };
  std::vector<std::string> files;
  for (int seconds = 1; seconds <= 30; ++seconds) files.push_back(file_with(seconds));
  ASSERT_TRUE(save_settings(dos, Settings{}));

  std::mt19937 random(54321);
  std::uniform_int_distribution<int> delay_us(0, 4000);
  int seconds = Settings{}.auto_page_seconds;
  int changed = 0;
  for (int round = 0; round < 40; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) save_for_ever(dos, seconds);
    if (round % 5 == 4) {
      // Now and then the kill waits for a save to get through, however slow the build or busy
      // the disk; the wait is bounded only so that a save that never ends fails the test.
      // The file as the round found it, not as read after the fork: a quick child may already
      // have saved once, and a second save would be missed.
      const std::string& start = files[static_cast<size_t>(seconds - 1)];
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      while (read_file(dir / "SORAN.DEF") == start && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    std::string now = read_file(dir / "SORAN.DEF");
    auto found = std::find(files.begin(), files.end(), now);
    ASSERT_NE(found, files.end()) << "round " << round;
    int read_back = static_cast<int>(found - files.begin()) + 1;
    if (read_back != seconds) ++changed;
    seconds = read_back;
  }
  EXPECT_GE(changed, 8);
}

}  // namespace
}  // namespace soran
