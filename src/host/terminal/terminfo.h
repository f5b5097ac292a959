// The terminal's description from the terminfo database, kept in a file of its own: term.h
// defines macros with everyday names (columns, lines) that must not reach other code.
#pragma once

#include <string>

namespace soran {

// Loads the description of the terminal TERM names, for the terminal on `fd`.
bool load_terminfo(int fd);

// A string capability (for example "smcup", "kcuu1"), empty when the terminal has none.
std::string terminfo_string(const char* name);

}  // namespace soran
