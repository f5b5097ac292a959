#include "records/companion_files.h"

#include "text/sjis.h"

namespace soran {

namespace {

// Where the last name of a DOS path begins: after its last backslash or the drive's colon. A
// 5Ch that is the second byte of a double-byte character is not a separator.
size_t last_name_start(std::string_view path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<uint8_t>(path[i]);
    if (is_sjis_lead(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '\\' || c == ':') {
      start = i + 1;
    }
  }
  return start;
}

}  // namespace

std::string companion_base(std::string_view book_path) {
  size_t dot = book_path.find('.', last_name_start(book_path));
  return std::string(book_path.substr(0, dot));
}

bool names_companions(std::string_view book_path) {
  size_t start = last_name_start(book_path);
  return start < book_path.size() && book_path[start] != '.';
}

std::string phrase_file_path(std::string_view book_path) { return companion_base(book_path) + ".WRD"; }
std::string phrase_scratch_path(std::string_view book_path) { return companion_base(book_path) + ".$$$"; }
std::string clipping_file_path(std::string_view book_path) { return companion_base(book_path) + ".CUT"; }

}  // namespace soran
