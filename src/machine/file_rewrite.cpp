#include "machine/file_rewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>

#include "machine/dos_paths.h"

namespace soran {

namespace {

constexpr int SCRATCH_NAME_TRIES = 100;
constexpr std::string_view NAME_DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Names differ from process to process and from call to call; each thread has a generator of
// its own (the batch converter makes books on several at once).
std::string random_scratch_name() {
  thread_local std::mt19937_64 random = [] {
    std::random_device device;
    std::seed_seq seed{
        device(), device(), static_cast<unsigned>(::getpid()),
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return std::mt19937_64(seed);
  }();
  std::string name = "SR";
  // The process id is mixed in at every call: a process forked from another starts with the
  // same random state.
  uint64_t bits = random() ^ (static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u);
  for (int i = 0; i < 6; ++i) {
    name.push_back(NAME_DIGITS[bits % NAME_DIGITS.size()]);
    bits /= NAME_DIGITS.size();
  }
  return name + ".$$$";
}

void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::unique_ptr<TextFile> create_unique_scratch(const std::string& host_folder, std::string& name) {
  for (int attempt = 0; attempt < SCRATCH_NAME_TRIES; ++attempt) {
    name = random_scratch_name();
    errno = 0;
    auto file = TextFile::open(join_host_path(host_folder, name), TextFile::Mode::Create);
    if (file) return file;
    if (errno != EEXIST) break;  // a name in use is passed over; anything else is no scratch
  }
  name.clear();
  return nullptr;
}

std::unique_ptr<FileRewrite> FileRewrite::begin(DosServices& dos, std::string_view path) {
  std::optional<DosServices::RewritePlace> place = dos.rewrite_place(path);
  if (!place) return nullptr;
  auto lock = std::make_unique<FolderLock>(place->host_folder);
  if (!lock->held()) return nullptr;
  std::unique_ptr<FileRewrite> rewrite(new FileRewrite(std::move(*place), std::move(lock)));
  std::string name;
  rewrite->out_ = create_unique_scratch(rewrite->place_.host_folder, name);
  if (!rewrite->out_) return nullptr;
  rewrite->scratch_ = join_host_path(rewrite->place_.host_folder, name);
  dos.apply_simulations(rewrite->place_.drive, *rewrite->out_, TextFile::Mode::Create);
  return rewrite;
}

FileRewrite::~FileRewrite() {
  out_.reset();
  if (!scratch_.empty()) ::unlink(scratch_.c_str());  // this rewrite's own scratch file, only
}

bool FileRewrite::commit() {
  if (!out_ || scratch_.empty()) return false;
  bool written = out_->flush(true);
  written = out_->close() && written;
  out_.reset();
  if (!written || std::rename(scratch_.c_str(), place_.host_file.c_str()) != 0) return false;
  scratch_.clear();
  sync_folder(place_.host_folder);
  return true;
}

}  // namespace soran
