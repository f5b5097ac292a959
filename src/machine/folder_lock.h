// Holding a folder against the rewrites of other processes. Every rewrite of one of the
// program's files (read, changed, written whole through a scratch file and renamed into place)
// holds the folder of that file from before the read until after the rename, so that two copies
// of the program working in one folder take turns instead of writing over each other's changes.
//
// The lock is an advisory lock on the folder itself: a folder is never replaced by a rename, so
// both copies always lock the same thing, and nothing is ever made or left beside the files.
// Within one process the threads take turns at a folder, and the lock is counted, so that a
// rewrite inside another, in the same thread, does not wait for itself.
#pragma once

#include <sys/types.h>

#include <string>

namespace soran {

// How long a rewrite waits for another process to let go of the folder before it gives up: a
// rewrite takes milliseconds, so a lock held longer belongs to a copy that hangs or was stopped.
constexpr int FOLDER_LOCK_WAIT_MS = 10000;

class FolderLock {
 public:
  // Takes the lock of `host_folder`, waiting for another holder at most FOLDER_LOCK_WAIT_MS.
  // A folder that cannot be opened for reading, or a file system without such locks, is worked
  // on without one (as before locks existed) rather than not at all.
  explicit FolderLock(const std::string& host_folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False when another process (or another thread of this one) held the folder all the time
  // the lock waited.
  bool held() const { return held_; }

 private:
  bool held_ = false;
  bool counted_ = false;  // this lock is one of the holds counted for the folder in the table
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

}  // namespace soran
