/*
 * Lets the user pick a drive in a small window and points the chooser path at its root. Drives are
 * counted from 1 throughout, for the rows, the bar and the readiness check alike, and become
 * letters only for display and for the path.
 */
#include <algorithm>

#include "chooser/file_chooser.h"
#include "console/menu.h"
#include "console/window.h"
#include "machine/dos_drives.h"
#include "program/drive_check.h"

namespace soran {

namespace {

constexpr int WINDOW_LEFT = 68;
constexpr int WINDOW_RIGHT = 73;
constexpr int WINDOW_TOP = 3;
constexpr int FIRST_DRIVE_ROW = 4;
constexpr int BAR_LEFT = 69;
constexpr int BAR_RIGHT = 72;
constexpr ColorValue BODY_COLOR = 0x27;
constexpr ColorValue BORDER_COLOR = 0x22;
constexpr ColorValue BAR_COLOR = 0x26;

// Drive 1 gives 'A' and drive 3 gives 'C'; 0 would give '@'.
char drive_letter(int drive) { return static_cast<char>('A' + drive - 1); }

}  // namespace

void choose_drive(Program& program, std::string& chooser_path) {
  Console& con = program.console;
  // Only the number of drives is asked for; the current drive of the process stays as it is.
  int drives = std::min(program.machine.dos.drive_count(), MAX_DOS_DRIVES);

  Window window;
  // The drives fill rows 4 to drives + 3, so the bottom edge at drives + 4 lies just below the
  // last one.
  open_window(con, window, WINDOW_LEFT, WINDOW_TOP, WINDOW_RIGHT, drives + 4, WS_BAND, BODY_COLOR, BORDER_COLOR);
  con.set_color(BODY_COLOR);
  for (int k = 1; k <= drives; ++k) window_print_at(con, window, 2, k, "%c:", drive_letter(k));
  int chosen = 1;
  select_row(con, chosen, drives, BAR_LEFT, BAR_RIGHT, FIRST_DRIVE_ROW, 1, BODY_COLOR, BAR_COLOR);
  close_window(con, window);

  if (drive_is_ready(program, chosen)) {
    // The old folder is dropped whole, since it belongs to the drive being left.
    chooser_path = std::string(1, drive_letter(chosen)) + ":\\";
    con.set_color(color::WHITE);
  } else {
    show_drive_not_ready(program, chosen);
  }
}

}  // namespace soran
