#include "machine/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace soran {

namespace {

using Clock = std::chrono::steady_clock;

// The folders this process holds. A lock belongs to an open descriptor, and two descriptors of
// one folder in one process would shut each other out; so the process takes each folder's lock
// once, and its threads take turns at it here: the thread that holds a folder may hold it again
// (a rewrite inside another), and any other thread waits until it lets go. `count` is 0 while
// the holder is still waiting for other processes.
struct Hold {
  int fd = -1;
  int count = 0;
  std::thread::id owner;
};

struct HoldTable {
  std::mutex mutex;
  std::condition_variable released;
  std::map<std::pair<dev_t, ino_t>, Hold> holds;
};

HoldTable& table() {
  static HoldTable instance;
  return instance;
}

// Tries for the lock until it is had or `give_up` comes. True when it is had, or when the file
// system has no such locks (then there is nothing to wait for).
bool lock_until(int fd, Clock::time_point give_up) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (Clock::now() >= give_up) return false;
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
  const auto key = std::make_pair(device_, inode_);
  const auto give_up = Clock::now() + std::chrono::milliseconds(FOLDER_LOCK_WAIT_MS);
  const std::thread::id me = std::this_thread::get_id();
  HoldTable& t = table();
  std::unique_lock<std::mutex> guard(t.mutex);
  // Another thread of this process holds the folder (or is getting it): wait for it to let go.
  auto free_for_me = [&] {
    auto found = t.holds.find(key);
    return found == t.holds.end() || found->second.owner == me;
  };
  if (!t.released.wait_until(guard, give_up, free_for_me)) {
    ::close(fd);
    return;
  }
  auto found = t.holds.find(key);
  if (found != t.holds.end()) {  // this thread holds it already
    ::close(fd);
    ++found->second.count;
  } else {
    t.holds[key].owner = me;  // the other threads wait while this one waits for other processes
    guard.unlock();
    bool locked = lock_until(fd, give_up);
    guard.lock();
    if (!locked) {
      ::close(fd);
      t.holds.erase(key);
      t.released.notify_all();
      return;
    }
    Hold& hold = t.holds[key];
    hold.fd = fd;
    hold.count = 1;
  }
  counted_ = true;
  held_ = true;
}

FolderLock::~FolderLock() {
  if (!counted_) return;
  HoldTable& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  auto found = t.holds.find({device_, inode_});
  if (found == t.holds.end()) return;
  if (--found->second.count == 0) {
    ::close(found->second.fd);  // closing the descriptor lets the folder go
    t.holds.erase(found);
    t.released.notify_all();
  }
}

}  // namespace soran
