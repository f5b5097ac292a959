#include "records/clipping_file.h"

#include <memory>
#include <optional>

#include "machine/folder_lock.h"

#include "text/system_text.h"

namespace soran {

namespace {

const std::string BLANK_LINE(CLIP_LINE_BYTES, ' ');

// The three-place page field of the header, as "%3d" gives it.
std::string page_field(int page) {
  std::string digits = std::to_string(page);
  return std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits;
}

}  // namespace

std::string clipping_header(int page) {
  return sj("=-=-=-=-=-= 切り抜きページ ") + page_field(page) + " =-=-=-=-=-=";
}

std::string clipping_text(int page, const std::vector<std::string>& columns) {
  std::string text = clipping_header(page) + "\n" + BLANK_LINE + "\n";
  for (const std::string& column : columns) text += column + "\n";
  text += BLANK_LINE + "\n";
  return text;
}

ClippingAppend append_clipping(DosServices& dos, std::string_view path, std::string_view clipping) {
  // A link at the file's name is where the person keeps the clippings: the file it leads to
  // grows. The folder is held, so that a clipping of another copy of the program is never
  // mixed into this one nor cut off with it.
  std::optional<DosServices::RewritePlace> place = dos.rewrite_place(path);
  if (!place) return ClippingAppend::NotOpened;
  FolderLock lock(place->host_folder);
  if (!lock.held()) return ClippingAppend::NotOpened;
  const bool existed = dos.file_size(path).has_value();
  std::unique_ptr<TextFile> file = TextFile::open(place->host_file, TextFile::Mode::Append);
  if (!file) return ClippingAppend::NotOpened;
  dos.apply_simulations(place->drive, *file, TextFile::Mode::Append);
  const int64_t old_size = file->size();
  // The clipping is one write, put on the disk before the file is closed, so that a failure is
  // known while the file can still be cut back.
  bool written = old_size >= 0 && file->write(clipping) && file->flush(true);
  if (!written) {
    if (old_size >= 0) file->truncate(old_size);
    file->close();
    if (!existed) dos.remove_file(path);  // the book had no clippings before, and has none now
    return ClippingAppend::NotWritten;
  }
  return file->close() ? ClippingAppend::Appended : ClippingAppend::NotWritten;
}

std::vector<int64_t> index_clipping_lines(TextFile& file) {
  std::vector<int64_t> starts;
  std::string line;
  // The read that finds the end of the file adds the entry of the end itself.
  while (!file.eof() && starts.size() < CLIP_LINE_TABLE_SIZE) {
    starts.push_back(file.tell());
    file.gets(line, CLIP_LINE_READ_BYTES);
  }
  return starts;
}

std::string read_clipping_line(TextFile& file, int64_t start) {
  std::string line;
  file.seek(start);
  file.gets(line, CLIP_LINE_READ_BYTES);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

}  // namespace soran
