// The source of a text in the pieces the notation filter takes, each with the signs of the
// notation found in it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "book/notation_signs.h"
#include "machine/text_file.h"

namespace soran {

// Longer lines reach the filter in pieces of this size that never split a character; notation
// that a piece boundary cuts is kept as it stands.
constexpr size_t NOTATION_PIECE_BYTES = 64 * 1024;

// A piece of a source and the signs of the notation in it (｜ ［ ］ 《 》, each on a character of
// its own), found with those of the other pieces of a block in one search: the piece is `text`
// from `first` on, and the signs are positions in `text`.
struct NotationPiece {
  std::string_view text;
  size_t first = 0;
  std::span<const size_t> signs;

  std::string_view piece() const { return text.substr(first); }
};

// The source in the pieces the notation filter takes: each line with its line end, a longer
// line in pieces of NOTATION_PIECE_BYTES that never split a character, each with the signs of
// the notation it holds. The text is read a block at a time (CRs dropped, ending at a 1Ah byte,
// as a line read sees it) and each block is searched once for its signs and line ends, so that
// a text of many short lines costs one read and one search per block, not one per line.
class PieceReader {
 public:
  explicit PieceReader(TextFile& source) : source_(source), block_(new char[CAPACITY]) {}

  // The next piece, valid until the next call, with its signs; false at the end of the source.
  // With `join_plain_lines`, whole lines without signs that follow one another in the block
  // come as one piece (of at most NOTATION_PIECE_BYTES).
  bool next(NotationPiece& piece, bool join_plain_lines = false) {
    for (;;) {
      if (join_plain_lines && take_plain_lines(piece)) return true;
      const size_t rest = size_ - at_;
      const size_t limit = at_ + std::min(rest, NOTATION_PIECE_BYTES);
      size_t end = 0;
      bool cut = false;  // a piece of a longer line
      if (next_line_end_ < found_.line_ends.size() && found_.line_ends[next_line_end_] < limit) {
        end = found_.line_ends[next_line_end_++] + 1;
      } else if (rest >= NOTATION_PIECE_BYTES || (ended_ && rest > 0)) {
        end = limit;
        cut = true;
        if (end - at_ == NOTATION_PIECE_BYTES && ends_inside_character(std::string_view(block_.get() + at_, end - at_))) {
          --end;
        }
      } else if (ended_) {
        return false;
      } else {
        refill();
        continue;
      }
      size_t first_sign = next_sign_;
      next_sign_ = first_sign_from(next_sign_, end);
      size_t last_sign = next_sign_;
      // A sign is a whole character, so none straddles the cut of a longer line; were one found
      // there, it would belong to neither piece.
      if (cut && last_sign > first_sign && found_.signs[last_sign - 1] + 1 >= end) --last_sign;
      piece.text = std::string_view(block_.get(), end);
      piece.first = at_;
      piece.signs = found_.signs.subspan(first_sign, last_sign - first_sign);
      at_ = end;
      return true;
    }
  }

 private:
  // The whole lines before the next sign, as one piece; false when there is none.
  bool take_plain_lines(NotationPiece& piece) {
    const std::span<const size_t> line_ends = found_.line_ends;
    const size_t stop = next_sign_ < found_.signs.size() ? found_.signs[next_sign_] : size_;
    size_t k = next_line_end_;
    while (k < line_ends.size() && line_ends[k] < stop && line_ends[k] + 1 - at_ <= NOTATION_PIECE_BYTES) ++k;
    if (k == next_line_end_) return false;
    const size_t end = line_ends[k - 1] + 1;
    next_line_end_ = k;
    piece.text = std::string_view(block_.get(), end);
    piece.first = at_;
    piece.signs = {};
    at_ = end;
    return true;
  }

  // The first of the signs from `from` on that stands at `end` or after. A paragraph of a novel
  // is one line of a hundred signs and more, so the signs are skipped by steps that double, then
  // halve, instead of one by one; a short line with a sign or two costs a step or two.
  size_t first_sign_from(size_t from, size_t end) const {
    const std::span<const size_t> signs = found_.signs;
    size_t step = 1, below = from;  // signs[below - 1] < end, when below > from
    while (below + step <= signs.size() && signs[below + step - 1] < end) {
      below += step;
      step *= 2;
    }
    for (; step > 0; step /= 2) {
      if (below + step <= signs.size() && signs[below + step - 1] < end) below += step;
    }
    return below;
  }

  // The first block is small, as recognition mostly decides on the first lines; each next one
  // is twice as large, up to BLOCK_BYTES.
  static constexpr size_t FIRST_BLOCK_BYTES = 256;
  static constexpr size_t BLOCK_BYTES = 64 * 1024;
  // Room for a block after the start of a line shorter than a piece.
  static constexpr size_t CAPACITY = BLOCK_BYTES + NOTATION_PIECE_BYTES;

  // The line goes on past the block: its start moves to the front, and the next block follows;
  // the whole is searched again (the start of the line is shorter than a piece).
  void refill();
  // Whether `piece` ends with the lead byte of a character whose trail byte did not fit.
  static bool ends_inside_character(std::string_view piece);

  TextFile& source_;
  std::unique_ptr<char[]> block_;
  size_t size_ = 0;     // the bytes of `block_` read
  size_t at_ = 0;       // the first of them not yet handed out
  size_t block_bytes_ = FIRST_BLOCK_BYTES;
  bool ended_ = false;  // the source has no more bytes
  // The signs and line ends of the block, and the first of each not yet handed out.
  SignSearch search_;
  FoundSigns found_;
  size_t next_sign_ = 0, next_line_end_ = 0;
};

}  // namespace soran
