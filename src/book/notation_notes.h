// What a note in ［＃…］ of the public-domain library's convention says, in the terms the tidying
// acts on. The note's text (between ［＃ and ］, Shift-JIS) is read as one of the library's own
// forms; anything else is Unknown and is simply dropped by the tidying.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "book/text_annotation.h"

namespace soran {

struct NoteMeaning {
  enum class What {
    Unknown,
    PageBreak,       // 改ページ, 改丁, 改段, 改見開き
    LineIndent,      // N字下げ, 天からN字下げ: `count`
    BlockIndent,     // ここからN字下げ (0 for ここから改行天付き、…): `count`
    BlockIndentEnd,  // ここで字下げ終わり and its other spellings
    RaiseLine,       // 地付き, 地からN字上げ: the rest of the line, `count` above the foot
    RaiseBlock,      // ここから地付き, ここから地からN字上げ: `count`
    RaiseBlockEnd,   // ここで地付き終わり, ここで字上げ終わり and their other spellings
    Quoted,          // 「text」に傍点, 「text」は大見出し, 「text」に「reading」のルビ …: `kind`,
                     // `style`, `text`, `reading`
    RangeOpen,       // 傍点, 大見出し … up to its 終わり: `kind`, `style`
    RangeClose,
    ExternalCode,    // …第3水準1-85-54… or …U+XXXX…: `code` (JIS X 0213) or `unicode`
    Figure,          // …入る: `text` is the caption, empty for none
    Inline,          // a kanbun mark or okurigana (（ノ）): `text` is what the page keeps
    InlineNoteOpen,  // 割り注
    InlineNoteClose, // 割り注終わり
    Known,           // another of the library's forms (太字, 縦中横 …): dropped
  };
  What what = What::Unknown;
  int count = 0;
  AnnotationKind kind = AnnotationKind::Ruby;
  uint8_t style = 0;
  uint32_t code = 0;
  uint32_t unicode = 0;
  std::string_view text;     // a part of the note
  std::string_view reading;  // the reading of 「text」に「reading」のルビ (or の注記)
};

// A count deeper than a column is cut to a column.
constexpr int MAX_NOTE_COUNT = 20;

class NotationNotes {
 public:
  // The one vocabulary of the program, made on first use; any thread may read with it.
  static const NotationNotes& shared();
  // `after_reference_mark`: the note follows a ※, so it may name an external character by its
  // code (elsewhere a code is only words of a note).
  NoteMeaning read(std::string_view note, bool after_reference_mark) const;

 private:
  NotationNotes();
  struct Mark {
    AnnotationKind kind;
    uint8_t style;
  };
  bool read_indent(std::string_view note, NoteMeaning& meaning) const;
  bool read_raise(std::string_view note, NoteMeaning& meaning) const;
  bool read_quoted(std::string_view note, NoteMeaning& meaning) const;
  bool read_range(std::string_view note, NoteMeaning& meaning) const;
  bool read_figure(std::string_view note, NoteMeaning& meaning) const;
  bool read_inline(std::string_view note, NoteMeaning& meaning) const;
  bool is_block_end(std::string_view note, std::string_view subject) const;

  std::vector<std::string> page_breaks_;
  std::map<std::string, Mark, std::less<>> marks_;  // 傍点, 二重傍線, 大見出し, 窓小見出し …
  std::string ni_, comma_, level_of_set_, wa_, quote_open_, quote_close_, end_suffix_, quote_between_;
  std::vector<std::string> reading_suffixes_;
  std::string indent_, from_top_, here_from_, here_, top_line_, raise_, foot_, from_foot_;
  std::vector<std::string> end_spellings_;
  std::string level_, figure_end_, caption_, warichu_, paren_open_, paren_close_, kanbun_;
  std::vector<std::string> known_;
};

// Whether the two-byte character `lead` `trail` may stand in the base of a reading that has no
// ｜: a kanji, 々 〆 〇 仝 ヶ, or the geta mark 〓 of an external character.
constexpr bool is_reading_base_character(uint8_t lead, uint8_t trail) {
  if (lead == 0x81) return (trail >= 0x57 && trail <= 0x5A) || trail == 0xAC;  // 仝々〆〇 〓
  if (lead == 0x83) return trail == 0x96;                                       // ヶ
  if (lead == 0x88) return trail >= 0x9F;
  if (lead == 0xFA) return trail >= 0x5C;
  return (lead >= 0x89 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA) || lead == 0xED || lead == 0xEE ||
         lead == 0xFB || lead == 0xFC;
}

// The same for a character of one or two bytes.
constexpr bool is_reading_base_character(std::string_view c) {
  return c.size() == 2 && is_reading_base_character(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]));
}

}  // namespace soran
