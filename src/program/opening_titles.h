// The titles on the left-hand page of the main screen: the program's description, its name,
// version and presenter. The main menu writes them, and the list of books already read writes
// them again when it comes back from the reader.
#pragma once

#include "console/console.h"

namespace soran {

// The title, version and presenter lines in white, then the product name in yellow; the current
// colour is left at yellow.
void show_opening_titles(Console& console);

}  // namespace soran
