/*
 * Turns the page look into one fixed line and back; saving and loading share the same two
 * constants, so a saved line matches when it is read again.
 */
#include "records/page_look_file.h"

#include <string>

#include "records/scratch_rewrite.h"

namespace soran {

namespace {

constexpr std::string_view PRINTED_LINE = "page=printed\n";
constexpr std::string_view MACHINE_LINE = "page=machine\n";
constexpr size_t LINE_READ_BYTES = 80;  // the one line, and never more of a file made by hand

}  // namespace

PageLook load_page_look(DosServices& dos) {
  std::string line;
  if (auto file = dos.open_text(PAGE_LOOK_FILE_NAME, TextFile::Mode::Read)) file->gets(line, LINE_READ_BYTES);
  // A line typed by hand without its line end still matches: "page=machine" gains the LF that
  // MACHINE_LINE ends with.
  if (!line.empty() && line.back() != '\n') line += '\n';
  return line == MACHINE_LINE ? PageLook::AsTheMachineDrew : PageLook::Printed;
}

bool save_page_look(DosServices& dos, PageLook look) {
  return rewrite_through_scratch(dos, PAGE_LOOK_FILE_NAME, [look](TextFile& out) {
    std::string_view line = look == PageLook::Printed ? PRINTED_LINE : MACHINE_LINE;
    return out.write(line);
  });
}

}  // namespace soran
