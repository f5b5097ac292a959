// printf-style formatting of the program's own texts, made safe.
//
// The screens write their messages with printf formats (" Page  %3d /", "%-13s%9s byte",
// "%02d時%02d分"). The formats are the program's own constants; the arguments are typed here,
// so a conversion that does not match its argument, or a missing argument, prints nothing for
// that conversion instead of reading memory it does not own. Output is cut to the room given,
// and a cut never leaves the first byte of a double-byte character alone at the end.
//
// Supported: flags - 0 + space #, a width and a precision (digits or *), the length modifiers
// h hh l ll z j t (accepted and ignored: the argument carries its own type), and the
// conversions d i u x X o c s %.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace soran {

class FormatArg {
 public:
  enum class Kind : uint8_t { Signed, Unsigned, String };

  static constexpr FormatArg signed_value(int64_t v) { return FormatArg(Kind::Signed, v, 0, {}); }
  static constexpr FormatArg unsigned_value(uint64_t v) { return FormatArg(Kind::Unsigned, 0, v, {}); }
  static constexpr FormatArg string_value(std::string_view v) { return FormatArg(Kind::String, 0, 0, v); }

  Kind kind() const { return kind_; }
  bool is_integer() const { return kind_ != Kind::String; }
  int64_t as_signed() const { return kind_ == Kind::Signed ? s_ : static_cast<int64_t>(u_); }
  uint64_t as_unsigned() const { return kind_ == Kind::Signed ? static_cast<uint64_t>(s_) : u_; }
  // The string up to its first NUL, as C's %s reads it.
  std::string_view as_string() const;

 private:
  constexpr FormatArg(Kind k, int64_t s, uint64_t u, std::string_view str) : kind_(k), s_(s), u_(u), str_(str) {}
  Kind kind_;
  int64_t s_;
  uint64_t u_;
  std::string_view str_;
};

template <typename T>
FormatArg to_format_arg(const T& value) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_enum_v<U>) {
    return to_format_arg(static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    return FormatArg::signed_value(value);
  } else if constexpr (std::is_integral_v<U>) {
    return FormatArg::unsigned_value(value);
  } else if constexpr (std::is_convertible_v<const U&, const char*>) {
    const char* p = value;
    return FormatArg::string_value(p != nullptr ? std::string_view(p) : std::string_view("(null)"));
  } else {
    static_assert(std::is_convertible_v<const U&, std::string_view>, "a format argument is an integer or a string");
    return FormatArg::string_value(std::string_view(value));
  }
}

// Formats into `out`, which always ends with a NUL (when it has room for one). Returns the
// number of bytes stored before the NUL: at most out.size() - 1.
size_t format_into(std::span<char> out, std::string_view format, std::span<const FormatArg> args);

// The same into a string, with no limit beyond `max_bytes`.
std::string format_string(std::string_view format, std::span<const FormatArg> args, size_t max_bytes = 4096);

template <typename... Args>
std::string format_text(std::string_view format, const Args&... args) {
  const FormatArg list[sizeof...(Args) + 1] = {to_format_arg(args)..., FormatArg::string_value({})};
  return format_string(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

}  // namespace soran
