// A conversion killed at any moment leaves the book of that name whole: the earlier book or the
// new one, never a cut-off file; and the scratch book that the kill leaves behind does not stand
// in the way of the next conversion.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "convert/conversion_run.h"
#include "host/headless/headless_host.h"
#include "support/test_support.h"

namespace soran {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// Converts A:\NOTE.TXT into NOTE.SRN with half-width characters kept or made full-width; true
// when the book was made and opened.
bool convert_note(const fs::path& folder, bool full_width) {
  HeadlessHost host;
  Program program{host.machine()};
  host.machine().dos = DosServices(folder.string(), {}, folder.string());
  program.console.console_init();
  program.graphics.graphics_init(GRAPHICS_FAR_WORK_AREA);
  bool opened = false;
  host.set_checkpoint([&](HeadlessHost& h, CheckpointReason reason) {
    opened = reason == CheckpointReason::IdlePoll;  // the reader shows the book
    h.end_run();
  });
  // A book with a record is never replaced; these runs are about replacing a book of the name.
  std::error_code ec;
  fs::remove(folder / "SORAN.DAT", ec);
  program.settings.to_full_width = full_width ? 1 : 0;
  program.state.source_path = "A:\\NOTE.TXT";
  program.state.book_title = "T";
  try {
    convert_book(program);
  } catch (const HostClosed&) {
  }
  return opened;
}

[[noreturn]] void convert_for_ever(const fs::path& folder, bool full_width) {
  for (;;) {
    full_width = !full_width;
    convert_note(folder, full_width);
  }
}

TEST(ConversionCrashTest, AKilledConversionLeavesTheEarlierOrTheNewBookWhole) {
  TempDir dir;
  std::string source;
  for (int i = 0; i < 3000; ++i) source += "ｶﾀｶﾅ and ASCII text of line " + std::to_string(i) + "\r\n";
  write_file(dir / "NOTE.TXT", source);
  std::string books[2];
  for (int full_width = 0; full_width < 2; ++full_width) {
    ASSERT_TRUE(convert_note(dir.path(), full_width == 1));
    books[full_width] = read_file(dir / "NOTE.SRN");
  }
  ASSERT_NE(books[0], books[1]);

  std::mt19937 random(2468);
  std::uniform_int_distribution<int> delay_us(0, 60000);
  bool full_width = true;
  int waited_rounds = 0, completed_before_kill = 0;
  for (int round = 0; round < 30; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) convert_for_ever(dir.path(), full_width);
    if (round % 5 == 4) {
      // Now and then the kill waits for a conversion to get through, so that kills also land
      // after completed runs, on a book that a run has just replaced, however slow the build.
      // A loaded machine can make one conversion, flushed to its disk, take seconds: the wait
      // is bounded only so that a conversion that never ends fails the test instead of hanging.
      // The book as the round found it, not as read after the fork: a quick child may already
      // have replaced it, and a second replacement would take it back.
      // Whether the book stands changed when the kill comes is not asked: on a loaded machine
      // the child may replace it again between the look and the kill.
      const std::string& start = books[full_width ? 1 : 0];
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
      bool completed = false;
      while (!completed && std::chrono::steady_clock::now() < give_up) {
        completed = read_file(dir / "NOTE.SRN") != start;
        if (!completed) std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      ++waited_rounds;
      if (completed) ++completed_before_kill;
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    std::string now = read_file(dir / "NOTE.SRN");
    ASSERT_TRUE(now == books[0] || now == books[1]) << "round " << round << ": " << now.size();
    full_width = now == books[1];
    ASSERT_EQ(read_file(dir / "NOTE.TXT"), source);
  }
  EXPECT_EQ(completed_before_kill, waited_rounds) << "a conversion never got through in two minutes";
  EXPECT_TRUE(convert_note(dir.path(), !full_width));
  EXPECT_EQ(read_file(dir / "NOTE.SRN"), books[full_width ? 0 : 1]);
}

}  // namespace
}  // namespace soran
