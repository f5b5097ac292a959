// Rewriting a file whole through a scratch file of its own: the new content goes into a scratch
// file beside the file, which is put on the disk and only then renamed over the file, and the
// folder's change is put on the disk after it. A crash at any moment leaves either the old file
// or the new one, whole; a rewrite that is not committed leaves the old file as it was.
//
// The rewrite holds the file's folder (folder_lock.h) from its beginning to its end, so that
// what is read of the old file in between is what the new one replaces. Its scratch file has a
// name that nothing had before (made exclusively, never through a link) and is the only file it
// removes or renames; a scratch file left by a run that was killed stays where it is.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "machine/dos_services.h"
#include "machine/folder_lock.h"
#include "machine/text_file.h"

namespace soran {

// A new file of a name nothing in `host_folder` has: "SR" and six random letters and digits,
// with the extension "$$$", an 8.3 name that the DOS services find again as it is. Null when none
// could be made; `name` is then empty.
std::unique_ptr<TextFile> create_unique_scratch(const std::string& host_folder, std::string& name);

class FileRewrite {
 public:
  // Begins the rewrite of `path`, a DOS path: waits for the folder, then makes the scratch file.
  // When `path` is a symbolic link, the file it leads to is the one rewritten, in its own folder,
  // and the link stays. Null when the rewrite cannot begin (see dos.last_error()).
  static std::unique_ptr<FileRewrite> begin(DosServices& dos, std::string_view path);

  ~FileRewrite();
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;

  // Where the new content goes.
  TextFile& out() { return *out_; }

  // Puts the scratch file on the disk, renames it over the file and puts the folder on the disk.
  // False when any of it fails; the file is then as it was.
  bool commit();

 private:
  FileRewrite(DosServices::RewritePlace place, std::unique_ptr<FolderLock> lock)
      : place_(std::move(place)), lock_(std::move(lock)) {}

  DosServices::RewritePlace place_;
  std::unique_ptr<FolderLock> lock_;
  std::string scratch_;  // host path of the scratch file while it is this rewrite's own
  std::unique_ptr<TextFile> out_;
};

}  // namespace soran
