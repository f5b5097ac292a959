#include "host/terminal/terminal_keys.h"

#include <algorithm>

#include "text/system_text.h"

namespace soran {

namespace {

constexpr char ESC = '\x1B';

// Page Down is ROLL UP: the text moves up, that is, onwards.
const std::pair<const char*, EditKey> XTERM_SEQUENCES[] = {
    {"\x1B[A", EditKey::Up},      {"\x1B[B", EditKey::Down},     {"\x1B[C", EditKey::Right},
    {"\x1B[D", EditKey::Left},    {"\x1BOA", EditKey::Up},       {"\x1BOB", EditKey::Down},
    {"\x1BOC", EditKey::Right},   {"\x1BOD", EditKey::Left},     {"\x1B[2~", EditKey::Ins},
    {"\x1B[3~", EditKey::Del},    {"\x1B[5~", EditKey::RollDown}, {"\x1B[6~", EditKey::RollUp},
};

size_t utf8_length(uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 0;
  if (lead >= 0xC2) return 2;
  return 0;  // a continuation byte or an overlong lead: not a character
}

void add_bytes(std::vector<TerminalInput>& out, std::string_view bytes) {
  if (bytes.empty()) return;
  if (!out.empty() && out.back().kind == TerminalInput::Kind::Bytes) {
    out.back().bytes.append(bytes);
  } else {
    out.push_back(TerminalInput{TerminalInput::Kind::Bytes, std::string(bytes), EditKey::Up, false, false});
  }
}

bool is_parameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }

}  // namespace

KeyDecoder::KeyDecoder() {
  for (const auto& [sequence, key] : XTERM_SEQUENCES) sequences_.emplace_back(sequence, key);
}

void KeyDecoder::add_sequence(std::string sequence, EditKey key) {
  if (sequence.size() < 2 || sequence[0] != ESC) return;  // a key sent as one byte is that byte
  auto same = [&](const auto& s) { return s.first == sequence; };
  if (std::none_of(sequences_.begin(), sequences_.end(), same)) sequences_.emplace_back(std::move(sequence), key);
}

std::vector<TerminalInput> KeyDecoder::feed(std::string_view bytes) {
  buffer_.append(bytes);
  return decode(false);
}

std::vector<TerminalInput> KeyDecoder::flush() { return decode(true); }

namespace {

// A report of the wheel (buttons 64 and 65, without motion) turns pages as the roll keys do,
// as in the window: towards the person is ROLL UP. True when the report was the wheel's.
bool wheel_turn(int button, bool press, std::vector<TerminalInput>& out) {
  if ((button & (32 | 64)) != 64 || (button & 3) > 1) return false;
  if (press) out.push_back(TerminalInput{TerminalInput::Kind::Edit, {}, (button & 3) == 1 ? EditKey::RollUp : EditKey::RollDown});
  return true;
}

}  // namespace

KeyDecoder::Match KeyDecoder::mouse_report(size_t at, size_t& length, std::vector<TerminalInput>& out) const {
  std::string_view rest = std::string_view(buffer_).substr(at);
  // The SGR form: ESC [ < button ; column ; row, then M for a press or m for a release.
  if (rest.starts_with("\x1B[<")) {
    int values[3] = {0, 0, 0};
    int field = 0;
    for (size_t i = 3; i < rest.size(); ++i) {
      char c = rest[i];
      if (c >= '0' && c <= '9') {
        values[field] = std::min(values[field] * 10 + (c - '0'), 100000);
      } else if (c == ';' && field < 2) {
        ++field;
      } else if ((c == 'M' || c == 'm') && field == 2) {
        length = i + 1;
        int button = values[0];
        if (wheel_turn(button, c == 'M', out)) return Match::Full;
        if ((button & (32 | 64)) == 0 && (button & 3) != 1 && (button & 3) != 3) {
          out.push_back(TerminalInput{TerminalInput::Kind::Mouse, {}, EditKey::Up, (button & 3) == 2, c == 'M',
                                      values[1], values[2]});
        }
        return Match::Full;
      } else {
        length = i + 1;  // not a report after all: left out
        return Match::Full;
      }
    }
    return Match::Partial;
  }
  // The X10 form: ESC [ M and three bytes, the first the button plus 32 (3 a release).
  if (rest.starts_with("\x1B[M")) {
    if (rest.size() < 6) return Match::Partial;
    length = 6;
    int button = (static_cast<uint8_t>(rest[3]) - 32) & 0xFF;
    // Columns and rows from 1, plus 32, in one byte each; a byte below 33 says nothing.
    int column = std::max(static_cast<uint8_t>(rest[4]) - 32, 0);
    int row = std::max(static_cast<uint8_t>(rest[5]) - 32, 0);
    if (wheel_turn(button, true, out)) return Match::Full;
    if ((button & (32 | 64)) != 0) return Match::Full;  // motion
    if ((button & 3) == 3) {
      // A release does not say which button: both are up.
      out.push_back(TerminalInput{TerminalInput::Kind::Mouse, {}, EditKey::Up, false, false, column, row});
      out.push_back(TerminalInput{TerminalInput::Kind::Mouse, {}, EditKey::Up, true, false, column, row});
    } else if ((button & 3) != 1) {
      out.push_back(TerminalInput{TerminalInput::Kind::Mouse, {}, EditKey::Up, (button & 3) == 2, true, column, row});
    }
    return Match::Full;
  }
  return Match::None;
}

KeyDecoder::Match KeyDecoder::escape_sequence(size_t at, size_t& length, std::vector<TerminalInput>& out) const {
  std::string_view rest = std::string_view(buffer_).substr(at);
  bool partial = false;
  for (const auto& [sequence, key] : sequences_) {
    if (rest.starts_with(sequence)) {
      length = sequence.size();
      out.push_back(TerminalInput{TerminalInput::Kind::Edit, {}, key, false, false});
      return Match::Full;
    }
    if (std::string_view(sequence).starts_with(rest)) partial = true;
  }
  // The start of a key the terminal's description names is that key cut off, even where it
  // would also be a whole control sequence (the Linux console's ESC [ [ A).
  if (partial) return Match::Partial;
  if (Match m = mouse_report(at, length, out); m != Match::None) return m;
  if (rest.size() == 1) return Match::Partial;
  if (rest[1] == '[') {
    // Another control sequence (Home, End, a function key, a key with a modifier): it has no
    // key of the machine and is left out whole, so that none of its bytes reach the program.
    size_t i = 2;
    while (i < rest.size() && is_parameter(rest[i])) ++i;
    while (i < rest.size() && is_intermediate(rest[i])) ++i;
    if (i == rest.size()) return Match::Partial;
    length = is_final(rest[i]) ? i + 1 : i;
    return Match::Full;
  }
  if (rest[1] == 'O') {
    if (rest.size() < 3) return Match::Partial;
    length = 3;  // a key of the keypad or a function key the machine does not have
    return Match::Full;
  }
  return Match::None;
}

KeyDecoder::Match KeyDecoder::bounded_escape_sequence(size_t at, size_t& length, std::vector<TerminalInput>& out) {
  size_t seen = std::min(buffer_.size() - at, LONGEST_SEQUENCE);
  // The sequence is read from a copy of its first bytes, so that what is decided is decided the
  // same way whatever lies past the bound, and however the reads cut the input.
  std::string window = buffer_.substr(at, seen);
  buffer_.swap(window);
  Match m = escape_sequence(0, length, out);
  buffer_.swap(window);
  if (m == Match::Partial && seen == LONGEST_SEQUENCE && buffer_[at + 1] == '[') {
    skipping_ = true;
    length = 2;  // ESC [; the parameters and the final byte go in skip_overlong
    return Match::Full;
  }
  if (m == Match::Partial && seen == LONGEST_SEQUENCE) return Match::None;  // ESC, then plain keys
  return m;
}

size_t KeyDecoder::skip_overlong(size_t at) {
  while (at < buffer_.size() && skipping_) {
    char c = buffer_[at];
    if (is_parameter(c) || is_intermediate(c)) {
      ++at;
    } else {
      skipping_ = false;
      if (is_final(c)) ++at;  // any other byte is input of its own
    }
  }
  return at;
}

std::vector<TerminalInput> KeyDecoder::decode(bool at_end) {
  std::vector<TerminalInput> out;
  size_t i = 0;
  while (i < buffer_.size()) {
    if (skipping_) {
      i = skip_overlong(i);
      continue;
    }
    auto b = static_cast<uint8_t>(buffer_[i]);
    if (b == 0x1B) {
      size_t length = 0;
      Match m = bounded_escape_sequence(i, length, out);
      if (m == Match::Partial && !at_end) break;
      if (m == Match::Full) {
        i += length;
      } else {
        add_bytes(out, "\x1B");  // the ESC key, or ESC before another key (ALT with it)
        ++i;
      }
    } else if (b == 0x7F) {
      add_bytes(out, "\x08");  // BACKSPACE, which most terminals send as DEL
      ++i;
    } else if (b < 0x80) {
      add_bytes(out, std::string_view(buffer_).substr(i, 1));
      ++i;
    } else {
      size_t length = utf8_length(b);
      if (length == 0) {
        ++i;  // not UTF-8: left out
        continue;
      }
      if (i + length > buffer_.size()) {
        if (!at_end) break;
        i = buffer_.size();  // a character cut off: left out
        continue;
      }
      std::string sjis;
      utf8_to_sjis(std::string_view(buffer_).substr(i, length), sjis, "");
      add_bytes(out, sjis);  // a character without a Shift-JIS code is left out
      i += length;
    }
  }
  buffer_.erase(0, i);
  if (at_end) skipping_ = false;  // a sequence that stopped coming is over
  return out;
}

void apply(const TerminalInput& input, Keyboard& keyboard, Mouse& mouse) {
  switch (input.kind) {
    case TerminalInput::Kind::Bytes: keyboard.type_bytes(input.bytes); break;
    case TerminalInput::Kind::Edit: keyboard.press_edit_key(input.key); break;
    case TerminalInput::Kind::Mouse:
      if (input.right_button) {
        mouse.set_right(input.down);
      } else {
        mouse.set_left(input.down);
      }
      break;
  }
}

}  // namespace soran
