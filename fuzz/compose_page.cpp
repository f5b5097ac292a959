// Fuzzes the page composer: the first byte chooses the four conversion settings and whether the
// text is composed with a trace (the second half of every line then set toward the foot, as
// many rows above it as the top bits say), the rest is the source text. Every page must keep
// the grid's shape (rows of 73 bytes and a line feed, spaces outside the cells, no NUL), hold
// only whole characters, and move the source on; a trace names cells of the text, in order.
#include "book/compose_page.h"

#include <stdlib.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/conversion_options.h"
#include "book/page_trace.h"
#include "text/sjis.h"

namespace {

using namespace soran;

std::string scratch_path() {
  static const std::string path = [] {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(dir) + "/soran-fuzz-compose-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) abort();
    close(fd);
    return pattern;
  }();
  return path;
}

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "grid invariant broken: %s\n", what);
    abort();
  }
}

void check_grid(const PageGrid& grid) {
  require(grid.bytes.back() == '\0', "the final NUL");
  bool in_cell[ROW_TEXT_BYTES] = {};
  for (int slot : COLUMN_SLOTS) in_cell[slot] = in_cell[slot + 1] = true;
  for (int row = 0; row < GRID_ROWS; ++row) {
    const char* line = grid.bytes.data() + row * ROW_BYTES;
    require(line[ROW_TEXT_BYTES] == '\n', "a line feed ends every row");
    for (int k = 0; k < ROW_TEXT_BYTES; ++k) {
      require(line[k] != '\0' && line[k] != '\n', "no NUL or line feed among the text bytes");
      require(in_cell[k] || line[k] == ' ', "spaces outside the cells");
    }
    for (int slot : COLUMN_SLOTS) {
      auto first = static_cast<uint8_t>(line[slot]);
      auto second = static_cast<uint8_t>(line[slot + 1]);
      require(is_sjis_lead(first) || second == ' ' || second == 0xDE || second == 0xDF,
              "no trail byte without its lead");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ConversionOptions settings;
  settings.to_full_width = data[0] & 1;
  settings.to_kanji_numerals = (data[0] >> 1) & 1;
  settings.skip_leading_spaces = (data[0] >> 2) & 1;
  settings.break_rule = (data[0] >> 3) & 1;

  const std::string& path = scratch_path();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) abort();
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  std::optional<PageTrace> trace;
  TextAnnotations tails;  // outlives the trace's use
  if ((data[0] >> 4) & 1) {
    const auto raise = static_cast<uint8_t>((data[0] >> 5) * 3);
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (size_t start = 0; start < text.size();) {
      size_t end = std::min(text.find('\n', start), text.size());
      if (end - start >= 2) {
        TextAnnotation& tail = tails.emplace_back();
        tail.kind = AnnotationKind::RaiseFromFoot;
        tail.style = raise;
        tail.begin = start + (end - start) / 2;
        tail.end = end;
      }
      start = end + 1;
    }
    trace.emplace();
    trace->set_tails(tails);
  }

  auto source = TextFile::open(path, TextFile::Mode::Read);
  if (!source) abort();
  uint32_t progress = 0;
  PageGrid grid;
  size_t pages = 0;
  uint64_t last_offset = 0;
  bool any_cell = false;
  for (;;) {
    int64_t before = source->tell();
    compose_page(*source, settings, progress, grid, trace ? &*trace : nullptr);
    check_grid(grid);
    if (trace) {
      trace->for_each_cell([&](const TracedCell& cell) {
        require(cell.offset < size - 1, "a traced cell lies in the text");
        require(!any_cell || cell.offset > last_offset, "traced cells in the order of the text");
        require(cell.row >= 0 && cell.row <= HANG_ROW, "a traced cell's row");
        last_offset = cell.offset;
        any_cell = true;
      });
    }
    require(progress <= size, "the progress count stays within the source");
    if (source->eof()) break;
    require(source->tell() > before, "every page moves the source on");
    require(++pages <= size + 1, "a page for every byte at most");
  }
  return 0;
}
