// The program's own texts (labels, messages, menu items, formats) are written in the sources
// as UTF-8 so that people can read them; the screen and the files need them as Shift-JIS.
// `sj` converts such a text once, on first use, and keeps the bytes for the rest of the run.
#pragma once

#include <string>
#include <string_view>

namespace soran {

// Shift-JIS (CP932) bytes of one of the program's own UTF-8 texts. The reference stays valid
// for the whole run; any thread may call it. A text that does not convert is a programming error
// and aborts.
const std::string& sj(std::string_view utf8);

// Shift-JIS (CP932) bytes to UTF-8, for tests, diagnostics and host names. A byte sequence
// that does not convert becomes U+FFFD and conversion goes on after it.
std::string sjis_to_utf8(std::string_view sjis);

// UTF-8 to Shift-JIS (CP932). Returns false (and leaves out nothing silently: `out` holds the
// text with each unconvertible character replaced by `replacement`) when some character has
// no CP932 form or the input is not UTF-8.
bool utf8_to_sjis(std::string_view utf8, std::string& out, std::string_view replacement);

}  // namespace soran
