// Whatever a terminal sends, however its reads cut it: the keys, text and clicks decoded are
// those of the same bytes in one read, and what waits for the next read stays shorter than the
// longest sequence. A key sequence of the terminal's description may come from the input too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_keys.h"

namespace {

using soran::KeyDecoder;
using soran::TerminalInput;

// Typed text from separate calls run together, as one call gives it.
void append(std::vector<TerminalInput>& got, const std::vector<TerminalInput>& more) {
  for (const TerminalInput& input : more) {
    if (input.kind == TerminalInput::Kind::Bytes && !got.empty() && got.back().kind == TerminalInput::Kind::Bytes) {
      got.back().bytes += input.bytes;
    } else {
      got.push_back(input);
    }
  }
}

// A key sequence that is the start of another, or begins with another, cannot be told from it
// without timing; a description does not name such pairs, and neither does this target.
bool stands_apart(const std::string& sequence) {
  const char* known[] = {"\x1B[A", "\x1B[B", "\x1B[C", "\x1B[D", "\x1BOA", "\x1BOB",
                         "\x1BOC", "\x1BOD", "\x1B[2~", "\x1B[3~", "\x1B[5~", "\x1B[6~"};
  for (std::string_view k : known) {
    if (k.starts_with(sequence) || std::string_view(sequence).starts_with(k)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t extra_length = data[0] % 8;  // 0: none; else ESC and so many bytes of the input
  uint32_t cuts = 1u + data[1] * 0x9E3779B9u + data[2];
  std::string_view in(reinterpret_cast<const char*>(data) + 3, size - 3);
  KeyDecoder whole, pieces;
  if (extra_length > 0 && in.size() >= extra_length) {
    std::string extra = "\x1B" + std::string(in.substr(0, extra_length));
    in.remove_prefix(extra_length);
    if (stands_apart(extra)) {
      whole.add_sequence(extra, soran::EditKey::Ins);
      pieces.add_sequence(extra, soran::EditKey::Ins);
    }
  }

  std::vector<TerminalInput> at_once = whole.feed(in);
  append(at_once, whole.flush());

  std::vector<TerminalInput> cut;
  std::string_view rest = in;
  while (!rest.empty()) {
    cuts ^= cuts << 13;
    cuts ^= cuts >> 17;
    cuts ^= cuts << 5;
    size_t n = std::min<size_t>(rest.size(), 1 + cuts % 40);
    append(cut, pieces.feed(rest.substr(0, n)));
    rest.remove_prefix(n);
    if (pieces.held() >= KeyDecoder::LONGEST_SEQUENCE) abort();
  }
  append(cut, pieces.flush());
  if (cut != at_once || pieces.pending() || whole.pending()) abort();
  return 0;
}
