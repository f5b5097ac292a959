#include "machine/dos_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {

namespace {

uint8_t byte_at(std::string_view s, size_t i) {
  return static_cast<uint8_t>(s[i]);
}

// A single-byte character that a DOS name may hold (capitals only; the dot is the separator).
bool is_name_byte(uint8_t b) {
  if (b >= 0xA1 && b <= 0xDF) return true;  // half-width katakana
  if (b <= 0x20 || b >= 0x7F) return false;
  if (b >= 'a' && b <= 'z') return false;
  return std::strchr("\"*+,./:;<=>?[\\]|", b) == nullptr;
}

bool is_double_byte_at(std::string_view s, size_t i) {
  return is_sjis_lead(byte_at(s, i)) && i + 1 < s.size() && is_sjis_trail(byte_at(s, i + 1));
}

// The characters of `part` that may stand in an alias: spaces and dots left out, every other
// character that names may not hold turned into '_'.
std::string alias_characters(std::string_view part) {
  std::string out;
  for (size_t i = 0; i < part.size();) {
    if (is_double_byte_at(part, i)) {
      out.append(part.substr(i, 2));
      i += 2;
      continue;
    }
    uint8_t b = byte_at(part, i++);
    if (b == ' ' || b == '.') continue;
    out.push_back(is_name_byte(b) ? static_cast<char>(b) : '_');
  }
  return out;
}

// Characters that stand for the whole host name: its 64-bit FNV-1a hash in base 36 (digits and
// capitals), HASH_CHARACTERS of them, about 31 bits. With that many, two of 300 names of one
// folder that share their first characters meet in about one folder in fifty thousand.
constexpr size_t HASH_CHARACTERS = 6;
void fill_name_hash(std::string_view host_name, char (&out)[HASH_CHARACTERS]) {
  uint64_t h = 14695981039346656037ull;
  for (char c : host_name) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  h ^= h >> 32;
  constexpr std::string_view DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (char& c : out) {
    c = DIGITS[h % DIGITS.size()];
    h /= DIGITS.size();
  }
}

std::string name_hash(std::string_view host_name) {
  char hash[HASH_CHARACTERS];
  fill_name_hash(host_name, hash);
  return std::string(hash, HASH_CHARACTERS);
}

// The length of the valid UTF-8 sequence at s[i], or 0 when none starts there.
size_t utf8_length_at(std::string_view s, size_t i) {
  uint8_t b = byte_at(s, i);
  size_t n = b < 0x80             ? 1
             : (b & 0xE0) == 0xC0 ? 2
             : (b & 0xF0) == 0xE0 ? 3
             : (b & 0xF8) == 0xF0 ? 4
                                  : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte_at(s, i + k) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// The eleven bytes of a name or pattern as DOS compares them: the base padded to eight, the
// extension padded to three; a '*' fills the rest of its field with '?'.
std::string match_fields(std::string_view s) {
  std::string_view base = s;
  std::string_view ext;
  if (s != "." && s != "..") {
    size_t dot = s.find('.');
    if (dot != std::string_view::npos) {
      base = s.substr(0, dot);
      ext = s.substr(dot + 1);
    }
  }
  std::string fields;
  auto add = [&fields](std::string_view part, size_t width) {
    size_t start = fields.size();
    for (size_t i = 0; i < part.size();) {
      if (part[i] == '*') {
        fields.resize(start + width, '?');
        return;
      }
      size_t len = sjis_char_length(part, i);
      if (fields.size() - start + len > width) break;
      fields.append(part.substr(i, len));
      i += len;
    }
    fields.resize(start + width, ' ');
  };
  add(base, DOS_BASE_MAX);
  add(ext, DOS_EXT_MAX);
  return fields;
}

}  // namespace

size_t sjis_char_length(std::string_view s, size_t i) {
  return is_sjis_lead(byte_at(s, i)) && i + 1 < s.size() ? 2 : 1;
}

std::string_view sjis_prefix(std::string_view s, size_t max) {
  size_t end = 0;
  while (end < s.size()) {
    size_t len = sjis_char_length(s, end);
    if (end + len > max) break;
    end += len;
  }
  return s.substr(0, end);
}

std::string dos_upper(std::string_view sjis) {
  std::string out(sjis);
  for (size_t i = 0; i < out.size();) {
    size_t len = sjis_char_length(out, i);
    if (len == 1 && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    i += len;
  }
  return out;
}

bool is_dos_name(std::string_view name) {
  size_t base = 0;
  size_t ext = 0;
  bool dot = false;
  for (size_t i = 0; i < name.size();) {
    size_t len = 1;
    if (is_sjis_lead(byte_at(name, i))) {
      if (!is_double_byte_at(name, i)) return false;
      len = 2;
    } else if (name[i] == '.') {
      if (dot) return false;
      dot = true;
      len = 0;
      ++i;
      continue;
    } else if (!is_name_byte(byte_at(name, i))) {
      return false;
    }
    (dot ? ext : base) += len;
    i += len;
  }
  return base >= 1 && base <= DOS_BASE_MAX && (dot ? ext >= 1 && ext <= DOS_EXT_MAX : true);
}

bool host_name_to_sjis(std::string_view host_name, std::string& sjis) {
  // CP932 keeps ASCII as it is, so most names need no conversion.
  if (std::all_of(host_name.begin(), host_name.end(),
                  [](char c) { return static_cast<uint8_t>(c) < 0x80; })) {
    sjis.assign(host_name);
    return true;
  }
  // Host names are any bytes: a byte that starts no UTF-8 sequence stands for one character.
  std::string utf8;
  bool clean = true;
  for (size_t i = 0; i < host_name.size();) {
    size_t n = utf8_length_at(host_name, i);
    if (n == 0) {
      utf8.push_back('_');
      clean = false;
      ++i;
    } else {
      utf8.append(host_name.substr(i, n));
      i += n;
    }
  }
  return utf8_to_sjis(utf8, sjis, "_") && clean;
}

std::string host_name_for_screen(std::string_view host_name, size_t width) {
  std::string sjis;
  host_name_to_sjis(host_name, sjis);
  for (size_t i = 0; i < sjis.size(); i += sjis_char_length(sjis, i)) {
    auto b = static_cast<uint8_t>(sjis[i]);
    if (b < 0x20 || b == 0x7F) sjis[i] = '_';
  }
  return std::string(sjis_prefix(sjis, width));
}

namespace {

// Alias number `n` of a host name whose Shift-JIS form in capitals is `upper`.
std::string alias_of(std::string_view host_name, std::string_view upper, int n) {
  std::string_view body = upper;
  body.remove_prefix(std::min(body.size(), body.find_first_not_of('.')));
  std::string_view base_part = body;
  std::string_view ext_part;
  if (size_t dot = body.rfind('.'); dot != std::string_view::npos) {
    base_part = body.substr(0, dot);
    ext_part = body.substr(dot + 1);
  }
  std::string ext(sjis_prefix(alias_characters(ext_part), DOS_EXT_MAX));
  std::string prefix = alias_characters(base_part);

  // The first alias is the name's first characters and its hash; only when that is taken does
  // a counter "~N" (from 2) take the end of the hash's place.
  std::string hash = name_hash(host_name);
  std::string base(sjis_prefix(prefix, DOS_BASE_MAX - HASH_CHARACTERS));
  if (n <= 1) {
    base += hash.substr(0, DOS_BASE_MAX - base.size());
  } else {
    // Appended, not "~" + to_string(n): g++ 12 at -O3 reports a false overlap in that operator+.
    std::string tail(1, '~');
    tail += std::to_string(n);
    tail = tail.substr(0, DOS_BASE_MAX - 1);
    base = std::string(sjis_prefix(base, DOS_BASE_MAX - tail.size()));
    base += hash.substr(0, DOS_BASE_MAX - tail.size() - base.size());
    base += tail;
  }
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace

bool may_be_alias_of(std::string_view host_name, std::string_view dos_name) {
  // An alias's base is at most two characters of the name and the hash's six characters; a
  // counter "~N" replaces the hash's end. So a base without '~' must end with the hash.
  std::string_view base = dos_name.substr(0, dos_name.find('.'));
  if (base.find('~') != std::string_view::npos) return true;
  if (base.size() < HASH_CHARACTERS) return false;
  char hash[HASH_CHARACTERS];
  fill_name_hash(host_name, hash);
  return base.substr(base.size() - HASH_CHARACTERS) == std::string_view(hash, HASH_CHARACTERS);
}

std::string dos_alias(std::string_view host_name, int n) {
  std::string sjis;
  host_name_to_sjis(host_name, sjis);
  return alias_of(host_name, dos_upper(sjis), n);
}

std::vector<std::string> dos_names_for_folder(const std::vector<std::string>& sorted_host_names) {
  std::vector<std::string> names(sorted_host_names.size());
  std::unordered_set<std::string> taken;
  std::vector<size_t> need_alias;
  std::vector<std::string> upper(sorted_host_names.size());
  for (size_t i = 0; i < sorted_host_names.size(); ++i) {
    std::string sjis;
    bool clean = host_name_to_sjis(sorted_host_names[i], sjis);
    upper[i] = dos_upper(sjis);
    if (clean && is_dos_name(upper[i]) && taken.insert(upper[i]).second) {
      names[i] = upper[i];
    } else {
      need_alias.push_back(i);
    }
  }
  for (size_t i : need_alias) {
    for (int n = 1;; ++n) {
      std::string alias = alias_of(sorted_host_names[i], upper[i], n);
      if (taken.insert(alias).second) {
        names[i] = std::move(alias);
        break;
      }
    }
  }
  return names;
}

std::optional<std::string> dos_name_for_new_file(std::string_view name) {
  std::string upper = dos_upper(name);
  if (upper.empty() || upper == "." || upper == "..") return std::nullopt;
  size_t dot = std::string::npos;
  for (size_t i = 0; i < upper.size();) {
    if (is_sjis_lead(byte_at(upper, i))) {
      if (!is_double_byte_at(upper, i)) return std::nullopt;
      i += 2;
      continue;
    }
    if (upper[i] == '.') {
      if (dot != std::string::npos) return std::nullopt;
      dot = i;
    } else if (!is_name_byte(byte_at(upper, i))) {
      return std::nullopt;
    }
    ++i;
  }
  std::string_view all = upper;
  std::string base(sjis_prefix(all.substr(0, dot), DOS_BASE_MAX));
  if (base.empty()) return std::nullopt;
  if (dot == std::string::npos) return base;
  std::string_view ext = sjis_prefix(all.substr(dot + 1), DOS_EXT_MAX);
  return ext.empty() ? base : base + "." + std::string(ext);
}

bool dos_name_matches(std::string_view pattern, std::string_view name) {
  std::string p = match_fields(dos_upper(pattern));
  std::string n = match_fields(dos_upper(name));
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

}  // namespace soran
