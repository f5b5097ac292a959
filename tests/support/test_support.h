// Helpers shared by the tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace soran::test {

// The repository's folder of real Shift-JIS books (novels/, sample/): the tests of one named
// book read it, so they run on every checkout.
std::filesystem::path corpus_dir();
// Every text (novels/ and sample/), sorted, of the wider corpus that the build names when it is
// there, else of the repository's own: what the sweeps over many books read.
std::vector<std::filesystem::path> corpus_files();

// The build folder, where tests write screenshots for people to look at.
std::filesystem::path build_dir();

// The source tree (for fixtures kept in the repository).
std::filesystem::path source_dir();

// The whole content of a file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// The names of the files in `folder` (not below it) with the extension of the program's scratch
// files, "$$$", sorted: what a rewrite that failed or finished left behind.
std::vector<std::string> scratch_files_in(const std::filesystem::path& folder);

// `prefix`, the decimal `n` and `suffix` ("F1000.TXT"). Built by appending: g++ 12 at -O3 reports
// a false overlap in "F" + std::to_string(n).
std::string numbered(std::string_view prefix, int n, std::string_view suffix = "");

// The command line that runs the batch converter with these arguments, each quoted for the shell.
std::string soran_convert_command(std::initializer_list<std::string> arguments);

// Runs `work` on a thread of its own and gives whether it ended within `limit`. A call that hangs
// is left behind, so that a regression fails its test instead of hanging the suite: `work` must
// therefore own everything it uses (capture by value).
bool finishes_within(std::chrono::milliseconds limit, std::function<void()> work);

// Runs `body` while no file of this process may grow past `bytes`, as on a disk full beyond
// them: a write past the limit fails (instead of raising SIGXFSZ). The limit goes afterwards.
void with_file_size_limit(uint64_t bytes, const std::function<void()>& body);

// TMPDIR set to `folder` for as long as the object lives, so that a test sees the scratch files
// the code under test makes.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::filesystem::path& folder);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

// A small disk of its own at `folder` (created when missing): a file system of `bytes` bytes
// mounted there while the object lives, for tests of free space on a folder that does not lie
// on the disk of its drive. Mounting needs the right to mount; without it mounted() is false and
// the test skips.
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& folder, size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace soran::test
