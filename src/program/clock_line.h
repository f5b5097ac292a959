// The time of day on the bottom line, which the reader keeps up to date while a book is open.
#pragma once

#include "console/console.h"

namespace soran {

constexpr int CLOCK_COLUMN = 26;
constexpr int CLOCK_ROW = 25;

// The time of day (hours and minutes) at column 26, row 25 in white.
void show_clock(Console& console);

}  // namespace soran
