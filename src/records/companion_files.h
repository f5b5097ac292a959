// The files that belong to a book beside its .SRN: its reference phrases (.WRD), its clippings
// (.CUT) and the annotations of a tidied text (.RBY). Each is named after the book's path cut
// before the first '.' of its last name, so that books in a folder whose name holds a dot keep
// notes of their own.
#pragma once

#include <string>
#include <string_view>

namespace soran {

// The book's path without the extension of its last name: A:\BOOKS\MY.DIR\NOVEL.SRN gives
// A:\BOOKS\MY.DIR\NOVEL. A last name without a dot gives the whole path.
std::string companion_base(std::string_view book_path);

// Whether the book's last name has anything before its first '.': a path such as A:\BOOKS\ or
// A:\X\.SRN names no companions, since .WRD and .CUT there would be a folder's hidden files.
bool names_companions(std::string_view book_path);

std::string phrase_file_path(std::string_view book_path);          // base + ".WRD"
std::string clipping_file_path(std::string_view book_path);        // base + ".CUT"
std::string annotation_file_path(std::string_view book_path);      // base + ".RBY"

}  // namespace soran
