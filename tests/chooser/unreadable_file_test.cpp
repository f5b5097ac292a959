// A file of the listing that cannot be read when it is chosen (gone since the folder was listed,
// or put back as a folder or a pipe): SPACE and CR both say so, and nothing waits on a pipe.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "e2e/chooser_fixture.h"

namespace soran::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Should the program wait on the pipe `path` (a regression), gives it a writer after a while
// and closes it again, so that the wait ends and the test fails instead of hanging.
class PipeWatchdog {
 public:
  explicit PipeWatchdog(fs::path path) : path_(std::move(path)), thread_([this] { watch(); }) {}
  ~PipeWatchdog() {
    stop_ = true;
    thread_.join();
  }
  bool had_to_release() const { return released_; }

 private:
  void watch() {
    for (auto until = std::chrono::steady_clock::now() + 3s; !stop_;) {
      std::this_thread::sleep_for(20ms);
      if (std::chrono::steady_clock::now() < until) continue;
      // Opening the writing end without waiting succeeds only when a reader is waiting.
      int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        released_ = true;
        ::close(fd);
      }
    }
  }
  fs::path path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> released_{false};
  std::thread thread_;
};

enum class Replacement { Removed, Folder, Pipe };

class UnreadableFile : public ChooserRun, public ::testing::WithParamInterface<Replacement> {
 protected:
  fs::path source = work / "SOURCE.TXT";
  PipeWatchdog watchdog{source};

  UnreadableFile() {
    write_file(source, "text\r\n");
    settings.source_ext = "TXT";
  }
  // Once the folder is listed, the file goes or becomes something else.
  void replace_source() {
    fs::remove(source);
    if (GetParam() == Replacement::Folder) fs::create_directory(source);
    if (GetParam() == Replacement::Pipe) {
      ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
    }
  }
  bool read_message_shown() const {
    return line(47, 11) == "ファイル読込ができません" && line(47, 13) == "何かキーを押してください";
  }
};

TEST_P(UnreadableFile, SpaceSaysTheFileCannotBeReadAndGivesTheListBack) {
  bool told = false, list_back = false;
  int row_before = 0, row_after = 0;
  bool all = run({
      [&] {
        press(EditKey::Down);
        press(EditKey::Down);
      },
      [&] {
        row_before = bar_row();
        replace_source();
        type(" ");
      },
      [&] {
        told = read_message_shown();
        type(" ");
      },
      [&] {
        list_back = line(46, 6).starts_with("SOURCE.TXT") && line(46, 4) == "このﾃﾞｨﾚｸﾄﾘ";
        row_after = bar_row();
        type("\x1B");
      },
  });
  EXPECT_TRUE(all);
  EXPECT_FALSE(watchdog.had_to_release()) << "the viewer waited on the pipe";
  EXPECT_TRUE(told);
  EXPECT_TRUE(list_back);
  EXPECT_EQ(row_before, 6);
  EXPECT_EQ(row_after, row_before);
}

TEST_P(UnreadableFile, ConvertingItSaysTheFileCannotBeRead) {
  bool told = false;
  run({
      [&] {
        press(EditKey::Down);
        press(EditKey::Down);
      },
      [&] {
        replace_source();
        type("\r");
      },
      [&] {
        told = read_message_shown();
        type(" ");
      },
  });
  EXPECT_FALSE(watchdog.had_to_release()) << "the conversion waited on the pipe";
  EXPECT_TRUE(told);
  EXPECT_TRUE(history().empty());
}

INSTANTIATE_TEST_SUITE_P(Replacements, UnreadableFile,
                         ::testing::Values(Replacement::Removed, Replacement::Folder, Replacement::Pipe),
                         [](const ::testing::TestParamInfo<Replacement>& info) {
                           switch (info.param) {
                             case Replacement::Removed: return "Removed";
                             case Replacement::Folder: return "Folder";
                             default: return "Pipe";
                           }
                         });

}  // namespace
}  // namespace soran::test
