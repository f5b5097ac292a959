/*
 * Turns a book's placed headings into a page list and lets a page be picked from it.
 * contents_entries puts two fixed entries first, so headings start at index 2; show_contents
 * counts on that, and on the headings being in page order, to find where the bar starts before it
 * hands the list over.
 */
#include "reader/contents_window.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr size_t FIXED_ENTRIES = 2;  // the first page and the page last recorded
constexpr int MESSAGE_ROW = 25;
constexpr int ROW_SPACES = 78;

// Smaller headings stand further in: a full-width space for each level below the largest.
std::string indented(const PlacedAnnotation& heading) {
  std::string text;
  // A style out of range counts as the nearest level; the largest gets no space.
  const int level = std::clamp<int>(heading.style, static_cast<int>(HeadingLevel::Large),
                                    static_cast<int>(HeadingLevel::Small));
  for (int i = static_cast<int>(HeadingLevel::Large); i < level; ++i) text += sj("　");
  return text + heading.text;
}

}  // namespace

std::vector<PageListEntry> contents_entries(std::span<const PlacedAnnotation> placed, int recorded_page) {
  std::vector<PageListEntry> entries = {{sj("最初のページ"), 1}, {sj("前回記録したページ"), recorded_page}};
  const PlacedAnnotation* previous = nullptr;
  for (const PlacedAnnotation& part : placed) {
    if (part.kind != AnnotationKind::Heading) continue;
    // The parts of one heading follow one another with the same text.
    const bool same_heading = previous != nullptr && previous->text == part.text && previous->style == part.style &&
                              part.page - previous->page <= 1;
    // Moves on even over a skipped part, so a heading with parts on pages 4, 5 and 6 is still
    // listed once.
    previous = &part;
    if (same_heading) continue;
    entries.push_back({indented(part), part.page});
  }
  return entries;
}

int show_contents(Program& program, std::span<const PlacedAnnotation> placed, int recorded_page, int page) {
  Console& console = program.console;
  const std::vector<PageListEntry> entries = contents_entries(placed, recorded_page);
  size_t selected = 0;
  // Headings on pages 3, 8 and 12 with page 9 shown stop the loop at index 4 and leave the bar on
  // 3, the heading of page 8.
  for (size_t i = FIXED_ENTRIES; i < entries.size() && entries[i].page <= page; ++i) selected = i;
  const bool no_headings = entries.size() == FIXED_ENTRIES;
  if (no_headings) {
    console.set_color(color::YELLOW);
    console.locate(1, MESSAGE_ROW);
    console.put_spaces(ROW_SPACES);
    console.print_at(11, MESSAGE_ROW, "%s", sj("この本には見出しがありません"));
  }
  const std::optional<int> chosen = choose_from_page_list(program, sj(" 目　次 "), entries, selected);
  if (no_headings) {
    console.set_color(color::WHITE);
    console.locate(1, MESSAGE_ROW);
    console.put_spaces(ROW_SPACES);
  }
  return chosen.value_or(page);
}

}  // namespace soran
