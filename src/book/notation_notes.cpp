/*
 * Reads the Shift-JIS text of one note and classifies it into a NoteMeaning, using word tables
 * that are built once and only read afterwards. `read` tries the forms in a fixed order and stops
 * at the first that fits. Each form has a reader that fills `meaning` only when it succeeds, so a
 * failed attempt leaves nothing behind for the next one. The readers work on views and hand back
 * `text` and `reading` as slices of the note, so those are valid only as long as the note's own
 * bytes.
 */
#include "book/notation_notes.h"

#include <algorithm>

#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {

namespace {

// Plain char may be signed, and a lead byte such as 82h would then compare as a negative number.
uint8_t byte_at(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// A digit in half or full width at the start of `text`, taken off; -1 when there is none.
int take_digit(std::string_view& text) {
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    int digit = text[0] - '0';
    text.remove_prefix(1);
    return digit;
  }
  // The full-width digits ０ to ９ are 82h 4Fh to 82h 58h, so the trail byte less 4Fh is the value.
  if (text.size() >= 2 && byte_at(text, 0) == 0x82 && byte_at(text, 1) >= 0x4F && byte_at(text, 1) <= 0x58) {
    int digit = byte_at(text, 1) - 0x4F;
    text.remove_prefix(2);
    return digit;
  }
  return -1;
}

// A number at the start of `text`, taken off, at most `limit`; -1 when there is none.
int take_number(std::string_view& text, int limit) {
  int number = -1;
  for (int digit = take_digit(text); digit >= 0; digit = take_digit(text)) {
    // The cap is applied at every digit, so a long run cannot overflow, yet all its digits are
    // consumed. With a limit of 20, "125" goes 1, 12, 20. The max turns the initial -1 into 0 for
    // the first digit, which keeps "0" distinct from no number.
    number = std::min(std::max(number, 0) * 10 + digit, limit);
  }
  return number;
}

// On a mismatch `text` stays as it was, so calls can be chained with ||, or the result ignored
// where a prefix is optional.
bool take(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

bool take_hyphen(std::string_view& text) { return take(text, "-") || take(text, sj("－")) || take(text, sj("‐")); }

// JIS X 0213 plane-row-cell after 水準: P-RR-CC.
uint32_t take_plane_row_cell(std::string_view text) {
  int plane = take_number(text, 99);
  if (plane < 1 || plane > 2 || !take_hyphen(text)) return 0;
  int row = take_number(text, 99);
  // An overlong number is capped at 99 by take_number and so still fails the limit of 94.
  if (row < 1 || row > 94 || !take_hyphen(text)) return 0;
  int cell = take_number(text, 99);
  if (cell < 1 || cell > 94) return 0;
  return static_cast<uint32_t>(plane << 16 | row << 8 | cell);
}

// The code point of U+XXXX: four to six hexadecimal digits.
uint32_t take_code_point(std::string_view text) {
  uint32_t value = 0;
  int digits = 0;
  for (; digits < 6 && !text.empty(); ++digits, text.remove_prefix(1)) {
    char c = text[0];
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) break;
    value = value * 16 + static_cast<uint32_t>(v);
  }
  // Fewer than four digits, or a value past the end of Unicode, gives 0, which the caller takes as
  // no code point.
  return digits >= 4 && value <= 0x10FFFF ? value : 0;
}

// Whether `text` is made of whole characters of the given two-byte set only.
bool all_characters_in(std::string_view text, std::string_view set) {
  if (text.empty() || text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    bool found = false;
    for (size_t k = 0; k + 1 < set.size() && !found; k += 2) found = text.substr(i, 2) == set.substr(k, 2);
    if (!found) return false;
  }
  return true;
}

// Accepts full-width hiragana and katakana only; the long vowel mark ー has lead byte 81h and is
// refused, as is empty text.
bool is_kana(std::string_view text) {
  if (text.empty() || text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    uint8_t lead = byte_at(text, i), trail = byte_at(text, i + 1);
    bool hiragana = lead == 0x82 && trail >= 0x9F && trail <= 0xF1;
    bool katakana = lead == 0x83 && trail >= 0x40 && trail <= 0x96;
    if (!hiragana && !katakana) return false;
  }
  return true;
}

}  // namespace

const NotationNotes& NotationNotes::shared() {
  // The language guarantees that a local static is constructed once even when several threads
  // arrive together.
  static const NotationNotes notes;
  return notes;
}

NotationNotes::NotationNotes()
    : page_breaks_{sj("改ページ"), sj("改丁"), sj("改段"), sj("改見開き")},
      ni_(sj("に")),
      comma_(sj("、")),
      level_of_set_(sj("水準")),
      wa_(sj("は")),
      quote_open_(sj("「")),
      quote_close_(sj("」")),
      end_suffix_(sj("終わり")),
      quote_between_(sj("」に「")),
      reading_suffixes_{sj("」のルビ"), sj("」の注記")},
      indent_(sj("字下げ")),
      from_top_(sj("天から")),
      here_from_(sj("ここから")),
      here_(sj("ここで")),
      top_line_(sj("改行天付き")),
      raise_(sj("字上げ")),
      foot_(sj("地付き")),
      from_foot_(sj("地から")),
      end_spellings_{sj("終わり"), sj("おわり"), sj("終り"), sj("終了")},
      level_(sj("見出し")),
      figure_end_(sj("入る")),
      caption_(sj("」のキャプション付きの")),
      warichu_(sj("割り注")),
      paren_open_(sj("（")),
      paren_close_(sj("）")),
      kanbun_(sj("一二三四上中下甲乙丙丁天地人レ")),
      known_{sj("太字"), sj("斜体"), sj("縦中横"), sj("横組み"), sj("小書き"), sj("行右小書き"), sj("行左小書き"),
             sj("上付き小文字"), sj("下付き小文字"), sj("罫囲み"), sj("ページの左右中央"), sj("左右中央"),
             sj("地付き終わり"), sj("字上げ終わり")} {
  const std::pair<const char*, EmphasisMark> emphasis[] = {
      {"傍点", EmphasisMark::Sesame},           {"白ゴマ傍点", EmphasisMark::WhiteSesame},
      {"丸傍点", EmphasisMark::Dot},            {"白丸傍点", EmphasisMark::WhiteDot},
      {"黒三角傍点", EmphasisMark::BlackTriangle}, {"二重丸傍点", EmphasisMark::DoubleCircle},
      {"蛇の目傍点", EmphasisMark::Bullseye},   {"ばつ傍点", EmphasisMark::Cross},
      {"白三角傍点", EmphasisMark::WhiteTriangle},
  };
  // The style byte has a meaning only together with its kind, since each kind casts its own enum
  // into it. Lookups match whole words, so 二重傍線 never passes for 傍線.
  for (const auto& [word, mark] : emphasis) marks_[sj(word)] = {AnnotationKind::Emphasis, static_cast<uint8_t>(mark)};
  const std::pair<const char*, SideLineStyle> lines[] = {
      {"傍線", SideLineStyle::Solid},  {"二重傍線", SideLineStyle::Double}, {"鎖線", SideLineStyle::Chain},
      {"破線", SideLineStyle::Dashed}, {"点線", SideLineStyle::Dotted},    {"波線", SideLineStyle::Wavy},
  };
  for (const auto& [word, line] : lines) marks_[sj(word)] = {AnnotationKind::SideLine, static_cast<uint8_t>(line)};
  const std::pair<const char*, HeadingLevel> levels[] = {
      {"大", HeadingLevel::Large}, {"中", HeadingLevel::Medium}, {"小", HeadingLevel::Small}};
  // Three placements by three sizes give nine keys, but the placement is not kept: 窓大見出し means the
  // same as 大見出し.
  for (const char* place : {"", "同行", "窓"}) {
    for (const auto& [size, level] : levels) {
      marks_[sj(std::string(place) + size + "見出し")] = {AnnotationKind::Heading, static_cast<uint8_t>(level)};
    }
  }
}

NoteMeaning NotationNotes::read(std::string_view note, bool after_reference_mark) const {
  NoteMeaning meaning;
  using What = NoteMeaning::What;
  if (std::find(page_breaks_.begin(), page_breaks_.end(), note) != page_breaks_.end()) {
    meaning.what = What::PageBreak;
    return meaning;
  }
  // The code follows 水準 (第3水準1-85-54) or stands after a comma of its own (丸1、1-13-1); a page
  // reference (、52-15) is no code.
  if (after_reference_mark) {
    if (size_t at = note.find(level_of_set_); at != std::string_view::npos) {
      meaning.code = take_plane_row_cell(note.substr(at + level_of_set_.size()));
    }
    // Each comma is tried until one is followed by a code. 丸1、1-13-1 gives 0x10D01, while 、52-15
    // fails because 52 is no plane. The search resumes two bytes on, past the comma itself.
    for (size_t at = note.find(comma_); meaning.code == 0 && at != std::string_view::npos; at = note.find(comma_, at + 2)) {
      meaning.code = take_plane_row_cell(note.substr(at + comma_.size()));
    }
    if (size_t at = note.find("U+"); meaning.code == 0 && at != std::string_view::npos) {
      meaning.unicode = take_code_point(note.substr(at + 2));
    }
    if (meaning.code != 0 || meaning.unicode != 0) {
      meaning.what = What::ExternalCode;
      return meaning;
    }
  }
  // A note that opens with 「 names a text or a figure's caption; no other form opens so, and
  // such notes are the most common of all.
  if (note.starts_with(quote_open_)) {
    // A captioned figure also opens with 「, but の follows its last 」, so read_quoted refuses it
    // and read_figure gets its turn.
    if (!read_quoted(note, meaning)) read_figure(note, meaning);
    return meaning;
  }
  if (read_indent(note, meaning) || read_raise(note, meaning) || read_quoted(note, meaning) ||
      read_range(note, meaning) || read_figure(note, meaning) || read_inline(note, meaning)) {
    return meaning;
  }
  // Comes last, so that a block note such as ここから太字 is Known only after the indentation and raise
  // readers have refused it.
  if (std::find(known_.begin(), known_.end(), note) != known_.end() || note.starts_with(here_from_) ||
      note.starts_with(here_)) {
    meaning.what = What::Known;
  }
  return meaning;
}

// ここで…終わり (or おわり, 終り, 終了) naming `subject`.
bool NotationNotes::is_block_end(std::string_view note, std::string_view subject) const {
  // The subject may stand anywhere in the note, so ここで地から２字上げ終わり matches 字上げ without its number
  // being read.
  if (!note.starts_with(here_) || note.find(subject) == std::string_view::npos) return false;
  return std::any_of(end_spellings_.begin(), end_spellings_.end(),
                     [&](const std::string& end) { return note.ends_with(end); });
}

bool NotationNotes::read_indent(std::string_view note, NoteMeaning& meaning) const {
  using What = NoteMeaning::What;
  if (is_block_end(note, indent_) || is_block_end(note, top_line_)) {
    meaning.what = What::BlockIndentEnd;
    return true;
  }
  std::string_view rest = note;
  if (take(rest, here_from_)) {
    // A block: its first line's indentation counts; the indentation of wrapped lines
    // (折り返してN字下げ) has no place in a column of the book.
    if (take(rest, top_line_)) {
      meaning.what = What::BlockIndent;
      meaning.count = 0;
      return true;
    }
    int count = take_number(rest, MAX_NOTE_COUNT);
    // Only the start is compared, so ここから２字下げ、折り返して３字下げ gives 2. On failure the caller's note is
    // untouched, and read_raise can still read ここから地から２字上げ from its beginning.
    if (count < 0 || !rest.starts_with(indent_)) return false;
    meaning.what = What::BlockIndent;
    meaning.count = count;
    return true;
  }
  take(rest, from_top_);
  int count = take_number(rest, MAX_NOTE_COUNT);
  // Here the whole remainder has to match: a line note with further words after 字下げ is not taken
  // as an indentation.
  if (count < 0 || rest != indent_) return false;
  meaning.what = What::LineIndent;
  meaning.count = count;
  return true;
}

bool NotationNotes::read_raise(std::string_view note, NoteMeaning& meaning) const {
  using What = NoteMeaning::What;
  if (is_block_end(note, foot_) || is_block_end(note, raise_)) {
    meaning.what = What::RaiseBlockEnd;
    return true;
  }
  std::string_view rest = note;
  bool block = take(rest, here_from_);
  int count = -1;
  if (rest == foot_) {
    count = 0;
  } else if (take(rest, from_foot_)) {
    count = take_number(rest, MAX_NOTE_COUNT);
    // Words other than 字上げ after the number cancel it; without any digits the count is already -1.
    if (rest != raise_) count = -1;
  }
  if (count < 0) return false;
  meaning.what = block ? What::RaiseBlock : What::RaiseLine;
  meaning.count = count;
  return true;
}

// 「text」に傍点, 「text」に二重傍線, 「text」は中見出し …
bool NotationNotes::read_quoted(std::string_view note, NoteMeaning& meaning) const {
  if (!note.starts_with(quote_open_)) return false;
  for (const std::string& suffix : reading_suffixes_) {
    if (!note.ends_with(suffix)) continue;
    size_t between = note.find(quote_between_);
    if (between == std::string_view::npos) continue;
    size_t reading = between + quote_between_.size();
    // Keeps the unsigned subtraction below from wrapping. For 「青空」に「あおぞら」のルビ, 28 bytes long,
    // `between` is 6 and `reading` is 12, so the text is 4 bytes and the reading 28 - 8 - 12 = 8.
    // An empty reading passes.
    if (reading > note.size() - suffix.size()) return false;
    meaning.what = NoteMeaning::What::Quoted;
    meaning.kind = AnnotationKind::Ruby;
    meaning.text = note.substr(quote_open_.size(), between - quote_open_.size());
    meaning.reading = note.substr(reading, note.size() - suffix.size() - reading);
    return true;
  }
  // The last 」 is the one that counts, so the text may hold quotes of its own: 「「青」の空」に傍点 names
  // 「青」の空.
  size_t close = note.rfind(quote_close_);
  if (close == std::string_view::npos || close < quote_open_.size()) return false;
  std::string_view rest = note.substr(close + quote_close_.size());
  bool heading = take(rest, wa_);
  if (!heading && !take(rest, ni_)) return false;
  auto mark = marks_.find(rest);
  // は goes with headings only and に with marks only, so 「…」は傍点 is refused.
  if (mark == marks_.end() || (mark->second.kind == AnnotationKind::Heading) != heading) return false;
  meaning.what = NoteMeaning::What::Quoted;
  meaning.kind = mark->second.kind;
  meaning.style = mark->second.style;
  meaning.text = note.substr(quote_open_.size(), close - quote_open_.size());
  return true;
}

// 傍点 … 傍点終わり, 大見出し … 大見出し終わり …
bool NotationNotes::read_range(std::string_view note, NoteMeaning& meaning) const {
  std::string_view word = note;
  bool close = word.ends_with(end_suffix_);
  // The ending is stripped before the lookup, so one table entry serves both ends of a range. A
  // bare 終わり leaves an empty word, which is not in the table.
  if (close) word.remove_suffix(end_suffix_.size());
  auto mark = marks_.find(word);
  if (mark == marks_.end()) return false;
  meaning.what = close ? NoteMeaning::What::RangeClose : NoteMeaning::What::RangeOpen;
  meaning.kind = mark->second.kind;
  meaning.style = mark->second.style;
  return true;
}

// A figure: …（fig….png…）入る, with a caption when it reads 「caption」のキャプション付きの図….
bool NotationNotes::read_figure(std::string_view note, NoteMeaning& meaning) const {
  if (!note.ends_with(figure_end_) || note.find("fig") == std::string_view::npos) return false;
  meaning.what = NoteMeaning::What::Figure;
  // The whole phrase is searched for, not just 」, so quotes inside the caption do not cut it
  // short. A figure without one is still a Figure, with empty text.
  size_t caption = note.find(caption_);
  if (note.starts_with(quote_open_) && caption != std::string_view::npos) {
    meaning.text = note.substr(quote_open_.size(), caption - quote_open_.size());
  }
  return true;
}

// Kanbun reading marks (二, 一, レ, 上レ …) stay as written; okurigana （ノ） as its kana; 割り注.
bool NotationNotes::read_inline(std::string_view note, NoteMeaning& meaning) const {
  using What = NoteMeaning::What;
  if (note == warichu_) {
    meaning.what = What::InlineNoteOpen;
    return true;
  }
  // The three tests together amount to equality with 割り注終わり, without joining the two strings.
  if (note.size() == warichu_.size() + end_suffix_.size() && note.starts_with(warichu_) && note.ends_with(end_suffix_)) {
    meaning.what = What::InlineNoteClose;
    return true;
  }
  // Four bytes allow two marks at most, as in 上レ.
  if (note.size() <= 4 && all_characters_in(note, kanbun_)) {
    meaning.what = What::Inline;
    meaning.text = note;
    return true;
  }
  if (note.starts_with(paren_open_) && note.ends_with(paren_close_) && note.size() > 4) {
    // Each full-width parenthesis takes two bytes: （ノ） is six bytes long and leaves the two of ノ.
    // Anything but kana inside makes the reader refuse the note.
    std::string_view kana = note.substr(2, note.size() - 4);
    if (is_kana(kana)) {
      meaning.what = What::Inline;
      meaning.text = kana;
      return true;
    }
  }
  return false;
}

}  // namespace soran
