/*
 * Reads the machine's clock once per call and prints that hour and minute, zero-padded.
 */
#include "program/clock_line.h"

#include "text/system_text.h"

namespace soran {

void show_clock(Console& console) {
  const DateTime now = console.machine().now();
  console.set_color(color::WHITE);
  console.print_at(CLOCK_COLUMN, CLOCK_ROW, sj("%02d時%02d分"), now.hour, now.minute);
}

}  // namespace soran
