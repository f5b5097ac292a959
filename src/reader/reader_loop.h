// The reader: a converted book shown page by page over its background, turned with the keys, the
// buttons of the bottom row and the two mouse buttons, with a function menu for the reader's
// other screens. Leaving it records the page reached in the history and saves the settings, since
// the colours, the background style and the page-turn interval may have changed.
#pragma once

#include "program/program.h"
#include "reader/open_book.h"
#include "reader/search_screen.h"
#include "records/phrase_file.h"

namespace soran {

// How the reader ended.
enum ReaderResult : int {
  READER_NOT_OPENED = 0,  // drive not ready, the file could not be opened, or no page
  READER_QUIT = 2,        // the user read the book and quit
};

// What the reader keeps while one book is open.
struct ReaderState {
  OpenBook book;
  int current_page = 1;  // the page shown, 1 to total_pages
  int menu_code = 0;     // the function menu opens on the item chosen last
  PhraseIndex phrases;   // the book's reference phrases, while the book is open
  SearchMemory search;   // the text searched for last and its hit
  int recorded_page = 1;  // the page the history held when the book was opened
};

// The reader's keys beyond the buttons and the function menu.
constexpr int KEY_SEARCH = '/';
constexpr int KEY_SEARCH_CTRL_F = 0x06;  // CTRL+F
constexpr int KEY_NEXT_HIT = 'n';
constexpr int KEY_PREVIOUS_HIT = 'N';
constexpr int KEY_CONTENTS = 'c';
constexpr int KEY_EVERY_NOTE = 'm';

// Opens the book at `book_path` (program state) at `start_page` and runs the reader until the
// user quits.
// When the window is closed while the book is open, the page reached is recorded and the settings
// are saved as on quitting, and HostClosed goes on to the caller.
ReaderResult run_reader(Program& program, int start_page);

}  // namespace soran
