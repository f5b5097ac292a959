#include "records/page_look_file.h"

#include <string>

#include "records/scratch_rewrite.h"

namespace soran {

namespace {

constexpr std::string_view PRINTED_LINE = "page=printed\n";
constexpr std::string_view MACHINE_LINE = "page=machine\n";

}  // namespace

PageLook load_page_look(DosServices& dos) {
  std::string line;
  if (auto file = dos.open_text(PAGE_LOOK_FILE_NAME, TextFile::Mode::Read)) file->gets(line, SCRATCH_LINE_BYTES);
  if (!line.empty() && line.back() != '\n') line += '\n';
  return line == MACHINE_LINE ? PageLook::AsTheMachineDrew : PageLook::Printed;
}

bool save_page_look(DosServices& dos, PageLook look) {
  // A scratch file left by a killed run holds one of the two lines, or nothing yet.
  auto own = [](std::string_view first_line) { return first_line == PRINTED_LINE || first_line == MACHINE_LINE; };
  return rewrite_through_scratch(dos, PAGE_LOOK_FILE_NAME, PAGE_LOOK_SCRATCH_NAME, own, [look](TextFile& out) {
    std::string_view line = look == PageLook::Printed ? PRINTED_LINE : MACHINE_LINE;
    return out.write(line);
  });
}

}  // namespace soran
