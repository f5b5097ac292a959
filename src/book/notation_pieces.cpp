#include "book/notation_pieces.h"

#include <cstdint>
#include <cstring>

#include "text/sjis.h"

namespace soran {

// The characters after the last byte outside the lead range are pairs of lead-range bytes, so
// an odd run of them at the end leaves a lead alone.
bool PieceReader::ends_inside_character(std::string_view piece) {
  size_t run = 0;
  for (size_t i = piece.size(); i > 0 && is_sjis_lead(static_cast<uint8_t>(piece[i - 1])); --i) ++run;
  return run % 2 == 1;
}

void PieceReader::refill() {
  size_ -= at_;
  std::memmove(block_.get(), block_.get() + at_, size_);
  at_ = 0;
  size_t got = source_.read_text(block_.get() + size_, block_bytes_);
  size_ += got;
  ended_ = got == 0;
  block_bytes_ = std::min(2 * block_bytes_, BLOCK_BYTES);
  found_ = search_.find(std::string_view(block_.get(), size_), size_, true);
  next_sign_ = next_line_end_ = 0;
}

}  // namespace soran
