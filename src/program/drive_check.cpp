/*
 * Probes a drive by asking for its free space and judging only the critical error this leaves; the
 * figure itself is thrown away. The second function words the failure in the panel.
 */
#include "program/drive_check.h"

#include "console/keys.h"
#include "machine/dos_drives.h"
#include "text/system_text.h"

namespace soran {

bool drive_is_ready(Program& program, int drive) {
  DosServices& dos = program.machine.dos;
  program.state.critical_error_code = 0;
  // Cleared first, so that an error left by an earlier request is not taken for this one's.
  dos.clear_critical_error();
  (void)dos.free_space(drive);
  program.state.critical_error_code = dos.critical_error();
  return program.state.critical_error_code != CRITICAL_ERROR_NOT_READY;
}

void show_drive_not_ready(Program& program, int drive) {
  Console& con = program.console;
  con.set_color(color::YELLOW);
  con.clear_rect(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
  // Drive 1 gives 'A', drive 3 gives 'C'.
  char letter = static_cast<char>('A' + drive - 1);
  con.print_at(PANEL_TEXT_COLUMN, 11, sj("ドライブ  %c が準備されて"), letter);
  con.print_at(PANEL_TEXT_COLUMN, 12, "%s", sj("いません！"));
  con.print_at(PANEL_TEXT_COLUMN, 14, "%s", sj(PRESS_ANY_KEY));
  wait_key(con);
  con.set_color(color::WHITE);
}

}  // namespace soran
