/*
 * Reads terminal capabilities through curses; load_terminfo must succeed before terminfo_string is
 * called.
 */
#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace soran {

bool load_terminfo(int fd) {
  // Given a null status pointer, setupterm would end the program on failure.
  int status = 0;
  return setupterm(nullptr, fd, &status) == OK;
}

std::string terminfo_string(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

}  // namespace soran
