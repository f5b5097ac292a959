// 8.3 names: how every name of the host looks to the program. A name is at most eight bytes,
// a dot and at most three bytes, in upper-case Shift-JIS. A host name that is no such name
// (too long, several dots, a character outside CP932 or one that DOS names may not hold) gets
// an alias: its first two bytes and six characters of a hash of the whole name, with its
// extension ("large-2mb.txt" is LA and six digits or capitals, .TXT). Book paths stored in the
// history depend on these names, so an alias is derived from the host name alone and is the
// same on every run and whatever else the folder holds; the hash is wide enough that two names
// of a folder rarely meet, and only when they do does the later one (in byte order) take a
// counter BASE~N (from 2) in the place of the hash's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soran {

constexpr size_t DOS_BASE_MAX = 8;  // bytes of the name before the dot
constexpr size_t DOS_EXT_MAX = 3;   // bytes of the extension

// Bytes of the Shift-JIS character that starts at s[i]: 2 for a lead byte with a byte after it.
size_t sjis_char_length(std::string_view s, size_t i);

// The longest start of `s` of at most `max` bytes that does not split a double-byte character.
std::string_view sjis_prefix(std::string_view s, size_t max);

// Shift-JIS text with the single-byte letters a..z in capitals; both bytes of a double-byte
// character stay as they are (a trail byte may look like a letter).
std::string dos_upper(std::string_view sjis);

// True when `name` (Shift-JIS) is a valid 8.3 name in capitals: one to eight bytes, optionally a
// dot and one to three bytes, only characters that DOS names may hold.
bool is_dos_name(std::string_view name);

// A host name (UTF-8 as a rule, any bytes possible) in Shift-JIS; characters without a CP932
// form become '_'. Returns false when any character had to be replaced.
bool host_name_to_sjis(std::string_view host_name, std::string& sjis);

// A host name as the screen shows it in `width` cells: in Shift-JIS as above, control bytes as
// '_' so that a name cannot steer the screen, cut to `width` bytes without splitting a
// character.
std::string host_name_for_screen(std::string_view host_name, size_t width);

// The DOS names of the entries of one folder, given their host names sorted by byte order.
// Names that are 8.3 names already (in any case) keep them, the first in that order winning
// when several differ only in case; the rest get aliases unique within the folder.
std::vector<std::string> dos_names_for_folder(const std::vector<std::string>& sorted_host_names);

// The alias number `n` (1, 2, ...) of a host name, as dos_names_for_folder builds it.
std::string dos_alias(std::string_view host_name, int n);

// False only when `dos_name` is none of the aliases dos_names_for_folder can give `host_name`
// (its hash part differs and it has no counter), so that a lookup may pass over an entry
// without building its alias. Cheap: no allocation.
bool may_be_alias_of(std::string_view host_name, std::string_view dos_name);

// The name DOS gives a file that the program creates under `name`: in capitals, the base cut
// to eight bytes and the extension to three (never splitting a character). Nothing when the
// name is empty, holds a wildcard or a character not allowed in names.
std::optional<std::string> dos_name_for_new_file(std::string_view name);

// Wildcard matching as DOS does it on 8.3 names: '*' fills the rest of the base or of the
// extension with '?', '?' matches any byte or the padding; "*.*" matches every name, "*.TXT"
// the names with extension TXT. Letters compare without regard to case.
bool dos_name_matches(std::string_view pattern, std::string_view name);

}  // namespace soran
