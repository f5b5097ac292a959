#include "records/book_record.h"

#include <filesystem>
#include <system_error>

#include "book/book_path.h"
#include "machine/dos_paths.h"
#include "records/companion_files.h"

namespace soran {

namespace {

// Numbers tried for a free name before giving up: far more books of one name than anyone keeps.
constexpr int FREE_NAME_TRIES = 9999;

bool exists(DosServices& dos, std::string_view path) {
  return dos.entry_kind(path) != DosServices::EntryKind::Missing;
}

// A file that holds anything: opening a book leaves an empty phrase file beside it, which
// holds no phrase.
bool holds_anything(DosServices& dos, std::string_view path) {
  std::optional<uint32_t> size = dos.file_size(path);
  return size && *size > 0;
}

// The loaded history, or an empty one when there is no history file.
HistoryList loaded_history(DosServices& dos) {
  HistoryList list;
  if (dos.entry_kind(HISTORY_FILE_NAME) == DosServices::EntryKind::File) load_history(dos, list);
  return list;
}

// Whether two DOS paths name the same file, which need not exist: the same folder on the host
// and the same last name.
bool same_place(DosServices& dos, std::string_view a, std::string_view b) {
  auto folder_of = [&](std::string_view path) {
    std::string_view folder = path.substr(0, dos_last_name_start(path));
    return dos.host_path(folder.empty() ? std::string_view(dos.current_path()) : folder);
  };
  std::string_view name_a = a.substr(dos_last_name_start(a));
  std::string_view name_b = b.substr(dos_last_name_start(b));
  if (!same_book_path(name_a, name_b)) return false;
  std::optional<std::string> folder_a = folder_of(a);
  std::optional<std::string> folder_b = folder_of(b);
  std::error_code ec;
  return folder_a && folder_b && std::filesystem::equivalent(*folder_a, *folder_b, ec);
}

// The record of `list` for the book at `book_path`, as find_book_record finds it.
std::optional<HistoryEntry> record_in(DosServices& dos, const HistoryList& list, std::string_view book_path) {
  std::optional<std::string> book = dos.host_path(book_path);
  for (int n = 1; n <= list.count; ++n) {
    const HistoryEntry& entry = list.slots[static_cast<size_t>(n)];
    if (same_book_path(entry.book_path, book_path) || same_place(dos, entry.book_path, book_path)) return entry;
    if (!book) continue;
    // An alias, or a link to the book.
    std::optional<std::string> recorded = dos.host_path(entry.book_path);
    std::error_code ec;
    if (recorded && std::filesystem::equivalent(*recorded, *book, ec)) return entry;
  }
  return std::nullopt;
}

}  // namespace

std::optional<HistoryEntry> find_book_record(DosServices& dos, std::string_view book_path) {
  return record_in(dos, loaded_history(dos), book_path);
}

bool book_has_record_or_notes(DosServices& dos, std::string_view book_path) {
  if (names_companions(book_path) &&
      (holds_anything(dos, phrase_file_path(book_path)) || holds_anything(dos, clipping_file_path(book_path)))) {
    return true;
  }
  return find_book_record(dos, book_path).has_value();
}

std::optional<std::string> free_book_path(DosServices& dos, std::string_view book_path) {
  HistoryList list = loaded_history(dos);
  for (int n = 1; n <= FREE_NAME_TRIES; ++n) {
    std::optional<std::string> path = numbered_book_path(book_path, n);
    if (!path || path->size() > HISTORY_PATH_WIDTH) return std::nullopt;
    if (exists(dos, *path) || exists(dos, phrase_file_path(*path)) || exists(dos, clipping_file_path(*path)) ||
        exists(dos, annotation_file_path(*path))) {
      continue;
    }
    if (!record_in(dos, list, *path)) return path;
  }
  return std::nullopt;
}

}  // namespace soran
