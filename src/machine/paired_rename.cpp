#include "machine/paired_rename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace soran {

namespace {

// A scratch file opened again to put it on the disk: the writes were made through another
// descriptor, and the system's cache is the file's, whichever descriptor asks.
int open_for_sync(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

// Asks the disk to begin writing what the system holds of the file, without waiting: two files
// begun so are written in one go, where one flush after the other waits for each in turn.
void start_writeback(int fd) {
#ifdef SYNC_FILE_RANGE_WRITE
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

// Waits until the file is on the disk; false when it could not be put there. Closes `fd`.
bool finish_on_disk(int fd) {
  bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

void sync_folder_of(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

enum class OldCompanion { None, Removed, InTheWay, Stays };

// Takes away a file or a link at the companion's name; anything else stays in the way.
OldCompanion remove_old_companion(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return OldCompanion::None;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return OldCompanion::InTheWay;
  return ::unlink(path.c_str()) == 0 ? OldCompanion::Removed : OldCompanion::Stays;
}

}  // namespace

PairPlaced rename_pair_into_place(const PairedRename& pair) {
  bool companion = !pair.companion_scratch.empty();
  auto give_up = [&](bool file_too) {
    if (file_too) ::unlink(pair.scratch.c_str());
    if (companion) ::unlink(pair.companion_scratch.c_str());
    companion = false;
  };

  // 1. Both on the disk, written at once.
  int fd = open_for_sync(pair.scratch);
  int companion_fd = companion ? open_for_sync(pair.companion_scratch) : -1;
  if (fd >= 0) start_writeback(fd);
  if (companion_fd >= 0) start_writeback(companion_fd);
  bool file_on_disk = fd >= 0 && finish_on_disk(fd);
  bool companion_on_disk = companion_fd >= 0 && finish_on_disk(companion_fd);
  if (!file_on_disk) {
    give_up(true);
    return PairPlaced::Neither;
  }
  bool companion_lost = companion && !companion_on_disk;
  if (companion_lost) give_up(false);

  // 2. The old companion goes first: from now on the old file stands alone.
  OldCompanion old = remove_old_companion(pair.companion_target);
  if (old == OldCompanion::Stays) {
    give_up(true);
    return PairPlaced::Neither;
  }
  if (old == OldCompanion::InTheWay) {
    give_up(false);
    companion_lost = true;
  }

  // 3. The new file takes its name.
  if (std::rename(pair.scratch.c_str(), pair.target.c_str()) != 0) {
    give_up(true);
    sync_folder_of(pair.target);  // the old companion's removal, all the same
    return PairPlaced::Neither;
  }

  // 4. Its companion follows.
  if (companion && std::rename(pair.companion_scratch.c_str(), pair.companion_target.c_str()) != 0) {
    give_up(false);
    companion_lost = true;
  }
  sync_folder_of(pair.target);
  return companion_lost ? PairPlaced::FileOnly : PairPlaced::Both;
}

}  // namespace soran
