/*
 * Derives the names of a book's companion files by replacing whatever follows the first dot of its
 * last name with a fixed extension.
 */
#include "records/companion_files.h"

#include "machine/dos_paths.h"

namespace soran {

std::string companion_base(std::string_view book_path) {
  size_t dot = book_path.find('.', dos_last_name_start(book_path));
  return std::string(book_path.substr(0, dot));
}

bool names_companions(std::string_view book_path) {
  // With an empty last name the start equals the size, so the length test must precede the index.
  size_t start = dos_last_name_start(book_path);
  return start < book_path.size() && book_path[start] != '.';
}

std::string phrase_file_path(std::string_view book_path) { return companion_base(book_path) + ".WRD"; }
std::string clipping_file_path(std::string_view book_path) { return companion_base(book_path) + ".CUT"; }
std::string annotation_file_path(std::string_view book_path) { return companion_base(book_path) + ".RBY"; }

}  // namespace soran
