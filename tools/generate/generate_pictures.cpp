// Turns the built-in pictures, kept as pixel art, into the blocks the program embeds.
//
//   generate_pictures OUTPUT.cpp PICTURE.txt...
//
// A picture file holds, in this order (lines starting with '#' and empty lines are ignored):
//   size W H                 the size in pixels
//   background N             the palette number of the pixels around the picture (hex digit)
//   border EDGE...           optional: which edges (top, bottom, left, right) must be all
//                            background; all four unless given
//   H rows of W characters   one per pixel: a palette number 0-9 or a-f, or '.' for background
//
// Each picture becomes one block: the standard palette (16 little-endian words), the width and
// the height (little-endian words), then for every row from the top the row of bit plane 0, 1,
// 2 and 3, each ceil(W / 8) bytes with the most significant bit leftmost. The blocks come out in
// the order of the files on the command line.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/palette_color.h"

namespace {

struct Picture {
  std::string name;
  int width = 0;
  int height = 0;
  int background = -1;
  std::set<std::string> border_edges{"top", "bottom", "left", "right"};
  std::vector<std::string> rows;
};

struct Failure {
  std::string message;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw Failure{where + ": " + what};
}

int pixel_value(char c, int background) {
  if (c == '.') return background;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Picture read_picture(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path, "cannot be read");
  Picture picture;
  picture.name = base_name(path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string where = picture.name + ":" + std::to_string(number);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "size") {
      if (!(words >> picture.width >> picture.height) || picture.width <= 0 ||
          picture.height <= 0 || picture.width > 640 || picture.height > 400) {
        fail(where, "size needs a width of 1 to 640 and a height of 1 to 400");
      }
    } else if (keyword == "background") {
      std::string digit;
      words >> digit;
      picture.background = digit.size() == 1 ? pixel_value(digit[0], -1) : -1;
      if (picture.background < 0) fail(where, "background needs one palette digit");
    } else if (keyword == "border") {
      picture.border_edges.clear();
      std::string edge;
      while (words >> edge) {
        if (edge != "top" && edge != "bottom" && edge != "left" && edge != "right") {
          fail(where, "unknown edge " + edge);
        }
        picture.border_edges.insert(edge);
      }
    } else if (line.find(' ') != std::string::npos) {
      fail(where, "unknown line");
    } else {
      if (picture.width == 0 || picture.background < 0) {
        fail(where, "size and background must come before the pixels");
      }
      if (static_cast<int>(line.size()) != picture.width) {
        fail(where, "row of " + std::to_string(line.size()) + " pixels, the size says " +
                        std::to_string(picture.width));
      }
      for (char c : line) {
        if (pixel_value(c, picture.background) < 0) fail(where, std::string("bad pixel '") + c + "'");
      }
      picture.rows.push_back(line);
    }
  }
  if (picture.width == 0) fail(picture.name, "no size");
  if (static_cast<int>(picture.rows.size()) != picture.height) {
    fail(picture.name, std::to_string(picture.rows.size()) + " rows, the size says " +
                           std::to_string(picture.height));
  }
  return picture;
}

// The pixels on the edges that meet the page must be the background, so that a picture sits on
// a page painted in that colour without a seam.
void check_border(const Picture& p) {
  auto check = [&](int x, int y, const char* edge) {
    if (p.border_edges.count(edge) == 0) return;
    if (pixel_value(p.rows[static_cast<size_t>(y)][static_cast<size_t>(x)], p.background) !=
        p.background) {
      fail(p.name, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") on the " + edge +
                       " edge is not the background");
    }
  };
  for (int x = 0; x < p.width; ++x) {
    check(x, 0, "top");
    check(x, p.height - 1, "bottom");
  }
  for (int y = 0; y < p.height; ++y) {
    check(0, y, "left");
    check(p.width - 1, y, "right");
  }
}

std::vector<uint8_t> block_of(const Picture& p) {
  std::vector<uint8_t> block;
  auto word = [&](unsigned v) {
    block.push_back(static_cast<uint8_t>(v & 0xFF));
    block.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (soran::PaletteColor colour : soran::STANDARD_PALETTE) word(colour);
  word(static_cast<unsigned>(p.width));
  word(static_cast<unsigned>(p.height));
  const size_t row_bytes = static_cast<size_t>((p.width + 7) / 8);
  for (const std::string& row : p.rows) {
    for (int plane = 0; plane < 4; ++plane) {
      std::vector<uint8_t> bits(row_bytes, 0);
      for (size_t x = 0; x < row.size(); ++x) {
        if ((pixel_value(row[x], p.background) >> plane) & 1) {
          bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
      block.insert(block.end(), bits.begin(), bits.end());
    }
  }
  return block;
}

// Written beside the target and renamed over it, so that a failed run leaves no half file that
// the build would take as up to date.
void write_source(const std::string& path, const std::vector<Picture>& pictures) {
  const std::string partial = path + ".partial";
  std::ofstream out(partial);
  if (!out) fail(partial, "cannot be written");
  out << "// Generated from the pixel art of the built-in pictures; edit the pictures, not this.\n"
         "#include \"graphics/bitmap_frame_data.h\"\n\nnamespace soran {\nnamespace {\n";
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::vector<uint8_t> block = block_of(pictures[i]);
    out << "\n// " << pictures[i].name << "\nconstexpr uint8_t frame_" << i + 1 << "[] = {";
    for (size_t b = 0; b < block.size(); ++b) {
      out << (b % 16 == 0 ? "\n   " : "") << ' ' << static_cast<unsigned>(block[b]) << ',';
    }
    out << "\n};\n";
  }
  out << "\n}  // namespace\n\nconst std::array<std::span<const uint8_t>, BITMAP_FRAME_COUNT> "
         "BITMAP_FRAME_BLOCKS = {\n";
  for (size_t i = 0; i < pictures.size(); ++i) out << "    frame_" << i + 1 << ",\n";
  out << "};\n\n}  // namespace soran\n";
  out.close();
  if (!out || std::rename(partial.c_str(), path.c_str()) != 0) fail(path, "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: generate_pictures OUTPUT.cpp PICTURE.txt...\n");
    return 2;
  }
  try {
    std::vector<Picture> pictures;
    for (int i = 2; i < argc; ++i) {
      pictures.push_back(read_picture(argv[i]));
      check_border(pictures.back());
    }
    write_source(argv[1], pictures);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "generate_pictures: %s\n", failure.message.c_str());
    return 1;
  }
  return 0;
}
