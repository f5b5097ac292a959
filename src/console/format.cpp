/*
 * Expands a printf-style format and its typed arguments into a bounded run of bytes. format_with
 * walks the format once, gathers each conversion's flags, width and precision into a Directive and
 * takes arguments strictly in order. Integers become a prefix and digits, and put_padded lays
 * these or a string out in the field width. The text goes through one Sink, which tracks the room,
 * so the steps before it may produce more than fits; its finish gives the final length.
 */
#include "console/format.h"

#include <algorithm>
#include <array>

#include "text/sjis.h"

namespace soran {

// An integer argument gives an empty view. The result points into the caller's characters and
// lasts no longer than they do.
std::string_view FormatArg::as_string() const {
  if (kind_ != Kind::String) return {};
  size_t nul = str_.find('\0');
  return nul == std::string_view::npos ? str_ : str_.substr(0, nul);
}

namespace {

// Collects output up to a fixed room and remembers whether anything was cut.
class Sink {
 public:
  Sink(char* data, size_t room) : data_(data), room_(room) {}

  void put(char c) {
    if (size_ < room_) {
      data_[size_++] = c;
    } else {
      cut_ = true;
    }
  }
  void put(std::string_view s) {
    for (char c : s) put(c);
  }
  void pad(size_t n, char c) {
    for (size_t i = 0; i < n; ++i) put(c);
  }

  // After a cut, a lead byte left last has lost its trail byte: drop it as well.
  size_t finish() {
    // The scan has to start at the front: a trail byte can have a value in the lead range, so the
    // last byte alone does not show whether it is half a character. Text that fitted is left as it
    // is, even if it ends in a lead byte.
    if (cut_) {
      size_t i = 0;
      while (i < size_) {
        if (is_sjis_lead(static_cast<uint8_t>(data_[i]))) {
          if (i + 1 == size_) {
            --size_;
            break;
          }
          i += 2;
        } else {
          ++i;
        }
      }
    }
    return size_;
  }

 private:
  char* data_;
  size_t room_;
  size_t size_ = 0;
  bool cut_ = false;
};

struct Directive {
  bool left = false;
  bool zero = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  int width = 0;
  int precision = -1;  // -1: none given
  char conversion = 0;
};

// Digits of v in the base, least significant last, into a small buffer.
std::string_view digits(uint64_t v, unsigned base, bool upper, std::array<char, 24>& buffer) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  size_t pos = buffer.size();
  // The body runs once even for 0, which gives "0". The longest case, 64 bits in octal, takes 22
  // of the 24 bytes.
  do {
    buffer[--pos] = set[v % base];
    v /= base;
  } while (v != 0);
  return std::string_view(buffer.data() + pos, buffer.size() - pos);
}

// The order is fill spaces, prefix, fill zeros, precision zeros, body, trailing spaces, and the
// fill is spent in just one of its three places. For -42 with %05d the length is 3 and the fill 2,
// so the sign goes out before the zeros: -0042. With %-5d the fill is kept for the end.
void put_padded(Sink& out, const Directive& dir, std::string_view prefix, std::string_view body, size_t zeros) {
  size_t length = prefix.size() + zeros + body.size();
  size_t fill = dir.width > 0 && static_cast<size_t>(dir.width) > length ? static_cast<size_t>(dir.width) - length : 0;
  // The 0 flag counts only for integers without a precision; otherwise the fill is spaces.
  if (!dir.left && !(dir.zero && dir.precision < 0 && dir.conversion != 's' && dir.conversion != 'c')) {
    out.pad(fill, ' ');
    fill = 0;
  }
  out.put(prefix);
  if (!dir.left) {
    out.pad(fill, '0');  // zero padding (the space case was handled above)
    fill = 0;
  }
  out.pad(zeros, '0');
  out.put(body);
  out.pad(fill, ' ');
}

void put_integer(Sink& out, const Directive& dir, const FormatArg& arg) {
  std::array<char, 24> buffer{};
  std::string_view prefix;
  std::string_view body;
  char c = dir.conversion;
  if (c == 'd' || c == 'i') {
    int64_t v = arg.as_signed();
    // Negating as unsigned keeps the most negative 64-bit value defined, since its magnitude does
    // not fit in int64_t.
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    body = digits(magnitude, 10, false, buffer);
    prefix = v < 0 ? "-" : dir.plus ? "+" : dir.space ? " " : "";
  } else {
    uint64_t v = arg.as_unsigned();
    unsigned base = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
    body = digits(v, base, c == 'X', buffer);
    if (dir.alt && v != 0 && base == 16) prefix = c == 'X' ? "0X" : "0x";
    if (dir.alt && base == 8 && body.front() != '0') prefix = "0";
  }
  // A zero with precision 0 has no digits, though the width still pads. A larger precision is a
  // minimum digit count: 7 with %.3d has one digit and gets two zeros, 007.
  if (dir.precision == 0 && body == "0") body = {};
  size_t zeros = dir.precision > 0 && static_cast<size_t>(dir.precision) > body.size()
                     ? static_cast<size_t>(dir.precision) - body.size()
                     : 0;
  put_padded(out, dir, prefix, body, zeros);
}

// Reads a number of decimal digits; stops at a sane bound so that a silly width cannot ask for
// more than the output could ever hold.
int read_number(std::string_view f, size_t& i) {
  int n = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    // Clamping at each step keeps n * 10 inside int, while the remaining digits are still
    // consumed.
    n = std::min(n * 10 + (f[i] - '0'), 100000);
    ++i;
  }
  return n;
}

size_t format_with(Sink& out, std::string_view f, std::span<const FormatArg> args) {
  size_t next_arg = 0;
  auto take = [&]() -> const FormatArg* { return next_arg < args.size() ? &args[next_arg++] : nullptr; };
  size_t i = 0;
  while (i < f.size()) {
    char c = f[i++];
    if (c != '%') {
      out.put(c);
      continue;
    }
    size_t start = i - 1;
    Directive dir;
    for (; i < f.size(); ++i) {
      char flag = f[i];
      if (flag == '-') dir.left = true;
      else if (flag == '0') dir.zero = true;
      else if (flag == '+') dir.plus = true;
      else if (flag == ' ') dir.space = true;
      else if (flag == '#') dir.alt = true;
      else break;
    }
    if (i < f.size() && f[i] == '*') {
      ++i;
      const FormatArg* w = take();
      // A missing or string argument counts as 0 here, and the string is used up all the same.
      int64_t v = w != nullptr && w->is_integer() ? w->as_signed() : 0;
      if (v < 0) {
        dir.left = true;
        v = -v;
      }
      dir.width = static_cast<int>(std::min<int64_t>(v, 100000));
    } else {
      dir.width = read_number(f, i);
    }
    if (i < f.size() && f[i] == '.') {
      ++i;
      if (i < f.size() && f[i] == '*') {
        ++i;
        const FormatArg* p = take();
        int64_t v = p != nullptr && p->is_integer() ? p->as_signed() : 0;
        dir.precision = v < 0 ? -1 : static_cast<int>(std::min<int64_t>(v, 100000));
      } else {
        dir.precision = read_number(f, i);
      }
    }
    while (i < f.size() && std::string_view("hlzjtL").find(f[i]) != std::string_view::npos) ++i;
    if (i >= f.size()) {
      out.put(f.substr(start));  // a format that ends inside a conversion prints as it stands
      break;
    }
    dir.conversion = f[i++];
    switch (dir.conversion) {
      case '%':
        out.put('%');
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        const FormatArg* arg = take();
        // The argument is already taken, so after a mismatch the next conversion still gets its
        // own.
        if (arg != nullptr && arg->is_integer()) put_integer(out, dir, *arg);
        break;
      }
      case 'c': {
        const FormatArg* arg = take();
        if (arg != nullptr && arg->is_integer()) {
          char byte = static_cast<char>(static_cast<uint8_t>(arg->as_unsigned()));
          put_padded(out, dir, {}, std::string_view(&byte, 1), 0);
        }
        break;
      }
      case 's': {
        const FormatArg* arg = take();
        if (arg != nullptr && !arg->is_integer()) {
          std::string_view s = arg->as_string();
          if (dir.precision >= 0 && static_cast<size_t>(dir.precision) < s.size()) {
            s = s.substr(0, static_cast<size_t>(dir.precision));
          }
          put_padded(out, dir, {}, s, 0);
        }
        break;
      }
      default:
        // An unknown letter takes no argument: %q comes out as %q.
        out.put(f.substr(start, i - start));  // not a conversion: printed as written
        break;
    }
  }
  return out.finish();
}

}  // namespace

size_t format_into(std::span<char> out, std::string_view format, std::span<const FormatArg> args) {
  if (out.empty()) return 0;
  Sink sink(out.data(), out.size() - 1);
  size_t n = format_with(sink, format, args);
  out[n] = '\0';
  return n;
}

std::string format_string(std::string_view format, std::span<const FormatArg> args, size_t max_bytes) {
  // The extra byte holds the NUL that format_into writes; the resize drops it.
  std::string result(max_bytes + 1, '\0');
  size_t n = format_into(std::span<char>(result.data(), result.size()), format, args);
  result.resize(n);
  return result;
}

}  // namespace soran
