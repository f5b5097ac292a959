// The clippings menu of the reader: cut columns of the page into the book's clipping file, look
// through the clippings in a scrolling window, or delete them all. It opens over the page
// dimmed behind the function menu and gives the page its paper and lines back on every way out.
#pragma once

#include "program/program.h"

namespace soran {

// The menu over the page `page` of the book at `book_path`. Returns the page to show next,
// always `page`.
int clipping_menu(Program& program, int page);

}  // namespace soran
