/*
 * Checks a file given by its host path, turns that into a DOS path, and opens such a path as a
 * book or as a source text. The checks go from existence through kind and readability to drive and
 * path length, and the first that fails supplies the error text. The extension alone decides
 * between book and source.
 */
#include "app/start_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/run_program.h"
#include "book/book_file.h"
#include "book/book_path.h"
#include "console/console.h"
#include "convert/conversion_run.h"
#include "machine/dos_names.h"
#include "machine/dos_paths.h"
#include "reader/book_where_left.h"
#include "records/history_file.h"

namespace soran {

namespace {

// True when the file can be opened for reading by this process and has a read bit at all.
bool readable(const std::string& path, const struct stat& st, std::string& reason) {
  // The mode bits are tested first because open can succeed for a privileged user even when no
  // read bit is set.
  if ((st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0) {
    reason = "it has no read permission";
    return false;
  }
  // O_NONBLOCK keeps the open from waiting for a writer if a FIFO has taken the path since the
  // stat.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  close(fd);
  return true;
}

}  // namespace

std::optional<std::string> start_file_dos_path(const DosServices& dos, const std::filesystem::path& host_file,
                                               std::string& error) {
  const std::string name = host_file.string();
  struct stat st;
  if (stat(name.c_str(), &st) != 0) {
    error = errno == ENOENT ? "there is no file " + name : "cannot open " + name + " (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    error = name + " is a folder, not a file";
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    error = name + " is not a plain file";
    return std::nullopt;
  }
  std::string reason;
  if (!readable(name, st, reason)) {
    error = "cannot read " + name + " (" + reason + ")";
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(host_file, ec);
  std::optional<std::string> dos_path = ec ? std::nullopt : dos.dos_path_of(absolute.string());
  if (!dos_path) {
    error = "cannot reach " + name + " through the program's drives";
    return std::nullopt;
  }
  // Only books are held to this width; a path of exactly HISTORY_PATH_WIDTH bytes still passes.
  if (names_book(*dos_path) && dos_path->size() > HISTORY_PATH_WIDTH) {
    error = "the path of the book " + name + " is longer than the reading history keeps (" +
            std::to_string(HISTORY_PATH_WIDTH) + " bytes)";
    return std::nullopt;
  }
  return dos_path;
}

bool names_book(std::string_view dos_path) {
  // Only the last name is searched, so in A:\X.SRN\BOOK the folder's dot does not count and the
  // result is false.
  std::string_view name = dos_path.substr(dos_last_name_start(dos_path));
  size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dos_upper(name.substr(dot)) == BOOK_EXTENSION;
}

void open_start_file(Program& program, std::string_view dos_path) {
  // This loads the settings too; the rebuild in main_menu comes only after the file has been dealt
  // with.
  rebuild_opening_screen(program);
  prepare_list_panel(program);
  program.console.set_color(color::WHITE);
  if (names_book(dos_path)) {
    read_book_where_left(program, dos_path);
  } else {
    program.state.source_path = std::string(dos_path);
    take_source_file(program);
  }
}

}  // namespace soran
