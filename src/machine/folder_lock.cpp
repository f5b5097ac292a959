#include "machine/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <thread>
#include <utility>

namespace soran {

namespace {

// The folders this process holds, with the descriptor that carries the lock and the number of
// holds. A lock belongs to an open descriptor: a second one of the same folder in this process
// would wait for the first, so a folder held already is only counted once more.
struct Hold {
  int fd = -1;
  int count = 0;
};

std::map<std::pair<dev_t, ino_t>, Hold>& holds() {
  static std::map<std::pair<dev_t, ino_t>, Hold> table;
  return table;
}

// Tries for the lock until it is had or the wait is over. True when it is had, or when the file
// system has no such locks (then there is nothing to wait for).
bool lock_within_wait(int fd) {
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(FOLDER_LOCK_WAIT_MS);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

FolderLock::FolderLock(const std::string& host_folder) {
  int fd = ::open(host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    if (fd >= 0) ::close(fd);
    held_ = true;  // nothing to lock with: go on as a single copy would
    return;
  }
  device_ = st.st_dev;
  inode_ = st.st_ino;
  Hold& hold = holds()[{device_, inode_}];
  if (hold.count > 0) {
    ::close(fd);
  } else if (!lock_within_wait(fd)) {
    ::close(fd);
    holds().erase({device_, inode_});
    return;
  } else {
    hold.fd = fd;
  }
  ++hold.count;
  counted_ = true;
  held_ = true;
}

FolderLock::~FolderLock() {
  if (!counted_) return;
  auto found = holds().find({device_, inode_});
  if (found == holds().end()) return;
  if (--found->second.count == 0) {
    ::close(found->second.fd);  // closing the descriptor lets the folder go
    holds().erase(found);
  }
}

}  // namespace soran
