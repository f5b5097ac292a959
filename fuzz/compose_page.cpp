// Fuzzes the page composer: the first byte chooses the four conversion settings, the rest is
// the source text. Every page must keep the grid's shape (rows of 73 bytes and a line feed,
// spaces outside the cells, no NUL), hold only whole characters, and move the source on.
#include "book/compose_page.h"

#include <stdlib.h>
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <string>

#include "book/conversion_options.h"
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

  auto source = TextFile::open(path, TextFile::Mode::Read);
  if (!source) abort();
  uint32_t progress = 0;
  PageGrid grid;
  size_t pages = 0;
  for (;;) {
    int64_t before = source->tell();
    compose_page(*source, settings, progress, grid);
    check_grid(grid);
    require(progress <= size, "the progress count stays within the source");
    if (source->eof()) break;
    require(source->tell() > before, "every page moves the source on");
    require(++pages <= size + 1, "a page for every byte at most");
  }
  return 0;
}
