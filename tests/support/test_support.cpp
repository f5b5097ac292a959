/*
 * Gives tests their files and folders, and puts limits on the process or on a disk for a while.
 * What changes the surroundings is undone by a destructor, so a test that leaves early still
 * cleans up. TMPDIR, the file size limit and the signal handler belong to the whole process, so
 * other threads feel them too. A TempDir made while a TemporaryFolder lives is created inside that
 * folder.
 */
#include "support/test_support.h"

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace soran::test {

std::filesystem::path corpus_dir() { return SORAN_TEST_CORPUS_DIR; }

std::filesystem::path build_dir() { return SORAN_BUILD_DIR; }

TemporaryFolder::TemporaryFolder(const std::filesystem::path& folder) {
  const char* old = getenv("TMPDIR");
  had_ = old != nullptr;
  // Copied, because setenv may make the pointer from getenv invalid. had_ keeps an unset variable
  // apart from an empty one.
  if (had_) old_ = old;
  setenv("TMPDIR", folder.c_str(), 1);
}

TemporaryFolder::~TemporaryFolder() {
  if (had_) {
    setenv("TMPDIR", old_.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

void with_file_size_limit(uint64_t bytes, const std::function<void()>& body) {
  struct rlimit before {};
  if (getrlimit(RLIMIT_FSIZE, &before) != 0) throw std::runtime_error("the file size limit cannot be read");
  struct rlimit limited = before;
  // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
  // again without special rights.
  limited.rlim_cur = static_cast<rlim_t>(bytes);
  // By default SIGXFSZ ends the process; ignored, it lets the write return an error that the code
  // under test can handle.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
    std::signal(SIGXFSZ, old_handler);
    throw std::runtime_error("the file size limit cannot be set");
  }
  // A destructor does the restoring so that it also happens when `body` throws. The limit is
  // lifted before the signal gets its old handler back.
  struct Restore {
    rlimit limit;
    void (*handler)(int);
    ~Restore() {
      setrlimit(RLIMIT_FSIZE, &limit);
      std::signal(SIGXFSZ, handler);
    }
  } restore{before, old_handler};
  body();
}

std::filesystem::path source_dir() { return SORAN_SOURCE_DIR; }

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> scratch_files_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // With an error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".$$$")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "soran-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string numbered(std::string_view prefix, int n, std::string_view suffix) {
  std::string out(prefix);
  out += std::to_string(n);
  out += suffix;
  return out;
}

bool finishes_within(std::chrono::milliseconds limit, std::function<void()> work) {
  struct Done {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
  };
  // Shared with the thread, because after a timeout this function returns while the thread may
  // still lock the mutex and set the flag.
  auto done = std::make_shared<Done>();
  std::thread([done, work = std::move(work)] {
    work();
    std::lock_guard lock(done->mutex);
    done->done = true;
    done->ended.notify_all();
  }).detach();
  std::unique_lock lock(done->mutex);
  // The flag is tested before waiting, so work that ended earlier is not missed and a spurious
  // wake-up does not count as the end.
  return done->ended.wait_for(lock, limit, [&] { return done->done; });
}

SmallDisk::SmallDisk(const std::filesystem::path& folder, size_t bytes) : folder_(folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string options = "size=" + std::to_string(bytes);
  mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH takes the mount away even when a file on it is still open.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

std::string soran_convert_command(std::initializer_list<std::string> arguments) {
  std::string command;
  auto quoted = [&](const std::string& word) {
    command += '\'';
    command += word;
    command += "' ";
  };
  quoted((build_dir() / "tools" / "soran-convert").string());
  for (const std::string& a : arguments) quoted(a);
  return command;
}

std::vector<std::filesystem::path> corpus_files() {
  std::vector<std::filesystem::path> files;
  std::filesystem::path dir = SORAN_CORPUS_DIR;
  std::error_code ec;
  // The presence of novels/ alone decides which corpus is used. After that both subfolders must
  // exist, since the iterator below throws on a missing one.
  if (!std::filesystem::is_directory(dir / "novels", ec)) dir = corpus_dir();
  for (const char* sub : {"novels", "sample"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir / sub)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace soran::test
