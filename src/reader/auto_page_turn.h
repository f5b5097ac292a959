// Automatic page turning, on the bottom row: first a slider sets the interval (the setting
// auto_page_seconds, changed in place, so a change stays even when the turning is cancelled and
// is saved when the reader is left); then one page is turned per interval until a key is
// pressed or the last page is shown.
#pragma once

#include "program/program.h"
#include "reader/open_book.h"

namespace soran {

constexpr int AUTO_PAGE_FASTEST = 1;   // seconds
constexpr int AUTO_PAGE_SLOWEST = 30;

// Runs the slider and, after CR, the turning of `book` from `page`. ESC on the slider returns
// `page`; otherwise the page reached is returned. The key that ends the turning is taken, so
// the reader never acts on it. An interval counts whole seconds as the clock's seconds change,
// so it lasts between s - 1 and s seconds from the moment the previous page was shown.
int auto_page_turn(Program& program, OpenBook& book, int page);

}  // namespace soran
