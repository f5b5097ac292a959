/*
 * Handles the panel's two layers separately, the box on the graphics plane and the text cells
 * above it, and shows messages there.
 */
#include "program/panel.h"

#include "console/keys.h"
#include "graphics/graphics.h"
#include "text/system_text.h"

namespace soran {

void draw_panel_box(Program& program) {
  program.graphics.gr_line(PANEL_BOX_LEFT, PANEL_BOX_TOP, PANEL_BOX_RIGHT, PANEL_BOX_BOTTOM, PANEL_BOX_EDGE,
                           GR_FILLED_BOX, GR_FILL_GIVEN, PANEL_BOX_INSIDE);
}

void clear_panel(Console& console) {
  console.set_color(color::WHITE);
  console.clear_rect(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
}

void report_in_panel(Console& console, PanelLines lines) {
  // Nothing is cleared here, so the caller prepares the panel and the colour first.
  for (const auto& [row, text] : lines) console.print_at(PANEL_TEXT_COLUMN, row, "%s", sj(text));
  wait_key(console);
}

}  // namespace soran
