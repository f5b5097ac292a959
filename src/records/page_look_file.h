// How the reader draws the page, kept between runs in SORAN.VEW beside the settings: as a
// printed vertical book sets it (readings, marks, external glyphs, small kana in their
// vertical place) or as the machine drew it. One line, "page=printed" or "page=machine";
// a missing or unreadable file, or any other content, means printed.
#pragma once

#include <string_view>

#include "machine/dos_services.h"

namespace soran {

constexpr std::string_view PAGE_LOOK_FILE_NAME = "SORAN.VEW";

enum class PageLook : uint8_t { Printed, AsTheMachineDrew };

PageLook load_page_look(DosServices& dos);

// Rewrites SORAN.VEW whole through a scratch file; false when it could not be written.
bool save_page_look(DosServices& dos, PageLook look);

}  // namespace soran
