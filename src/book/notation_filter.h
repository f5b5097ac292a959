// Texts of the public-domain library's convention, tidied before they are composed. Most free
// Japanese e-texts carry their notation inline: readings in 《》 after the word they belong to
// (with ｜ where the word begins), editor's notes in ［＃…］, external-character notes as
// ※［＃…］, and a legend of these signs between two lines of dashes after the title. Laid out
// vertically as they stand they read badly, so the conversion can hand the composer the plain
// text instead:
//
//   - the legend block in the first lines is dropped when it has the convention's frame and
//     content: a line of dashes (of any length), a heading (【テキスト中に現れる記号について】,
//     or another in 【】 or ［］ above lines that explain the signs, 《》：…), the legend, a line
//     of dashes; the lines above it (the title, the author) then each keep a column of their
//     own, an empty one between them, as an empty line goes between two of them;
//   - a reading in 《》 is dropped and its word kept; the ｜ that marks where the word begins is
//     dropped; 《《word》》 (emphasis in web novels) keeps its word;
//   - a note in ［＃…］ (brackets may nest inside it) is dropped, except that a page break
//     (改ページ, 改丁, 改段, 改見開き) becomes the composer's half-page marker line, so that the
//     text goes on at the next page of the book; an indentation (N字下げ or 天からN字下げ for its
//     own line, ここからN字下げ up to ここで字下げ終わり, in any of its spellings, for a block,
//     a new block replacing the one open; N in full- or half-width digits) becomes N full-width
//     spaces at the start of each line it covers; a figure's caption stays as （図：caption）;
//     kanbun marks (二, 一, レ) stay as written, okurigana （ノ） as its kana; 割り注 goes in （ ）;
//   - the ※ of an external-character note becomes the character the note names by its JIS X
//     0213 code or its code point when CP932 has it, else the geta mark 〓; a note that only
//     describes the character keeps the ※;
//   - a line that held nothing but notes goes with them; everything else stays as it is (a 《,
//     ｜ or ［ that opens no notation, the colophon at the end).
//
// What is dropped is not all lost: with set_annotations, the filter records the readings, the
// emphasis marks and side lines, the external characters set as 〓, the headings and the lines
// set to the foot of the column (地付き, 地からN字上げ) as spans of the plain text.
//
// Notation never runs across a line end. The filter works on whole Shift-JIS characters (a trail
// byte 81h followed by the next character's lead is never taken for a bracket), reads each line
// a bounded number of times, and holds at most one line piece, the title lines and the legend.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/notation_notes.h"
#include "book/notation_pieces.h"
#include "book/notation_signs.h"
#include "book/text_annotation.h"
#include "machine/text_file.h"

namespace soran {

// The legend is looked for in the first lines only, and is at most this long.
constexpr int LEGEND_HEAD_LINES = 20;
constexpr size_t LEGEND_MAX_BYTES = 16 * 1024;
// An indentation deeper than a column is cut to a column.
constexpr int MAX_INDENT = MAX_NOTE_COUNT;
// What an annotation keeps of a reading and of a heading, in bytes, cut at a character.
constexpr size_t MAX_READING_BYTES = 64;
constexpr size_t MAX_HEADING_BYTES = 80;
// Annotations of the page (readings, marks, lines, external characters, headings) a text keeps
// at most, so that the memory they take stays bounded whatever the size of the text: some
// forty times a long novel's. Lines set toward the foot, which the composer needs for the book
// itself, are always kept.
constexpr size_t MAX_PAGE_ANNOTATIONS = 500'000;

class NotationFilter {
 public:
  NotationFilter();

  // Where the filter records what it learns of the text (readings, marks, external characters,
  // headings, lines set to the foot), as spans of the plain text it writes, counted from the
  // first byte it ever wrote; null (the start) records nothing. `out` of feed and finish must
  // hold only what the filter wrote to it since the caller last cleared it.
  void set_annotations(TextAnnotations* out) { annotations_ = out; }

  // Filters the next piece of the text (bytes up to and including a line feed, or a piece of a
  // longer line that ends on a character boundary) and appends the plain text to `out`.
  void feed(std::string_view piece, std::string& out);
  // The same, for a piece whose signs were found with those of other pieces in one search.
  // While takes_plain_lines(), the piece may also be many whole lines without signs.
  void feed(const NotationPiece& piece, std::string& out);
  // Whether lines without signs would go out as they stand: past the legend, at the start of a
  // line, outside a block of indented or raised lines.
  bool takes_plain_lines() const {
    return legend_ == Legend::Done && line_start_ && block_indent_ == 0 && block_raise_ < 0;
  }
  // After the last piece: what is still held back (a legend that never closed) goes out as text.
  void finish(std::string& out);

 private:
  enum class Legend { Watching, AfterDashes, Inside, Done };

  void feed_lines(std::string_view piece, const NotationPiece* found, std::string& out);
  void filter_piece(std::string_view piece, std::string& out);  // searches the piece for its signs
  void filter_piece(const NotationPiece& found, std::string& out);
  void release_head(bool above_legend, std::string& out);
  void release_held(std::string& out);
  // Text of the current line. Called between any two signs of a text, so kept inline.
  void emit(std::string_view text, std::string& out) {
    if (text.empty()) return;
    if (!emitted_) begin_line_text(out);
    out.append(text.data(), text.size());
  }
  void begin_line_text(std::string& out);
  void apply_note(std::string_view note, bool after_reference_mark, std::string& out);
  void set_external_character(const NoteMeaning& meaning, std::string& out);
  void end_line(std::string& out);
  void annotate_line_end(const std::string& out);
  // Searches over the signs of the current piece, by their index in `signs_`.
  size_t ruby_close(size_t open);
  bool opens_ruby(size_t bar);
  size_t emphasis_close(size_t open);
  size_t note_close(size_t open);
  uint8_t sign_trail(size_t sign) const { return static_cast<uint8_t>(piece_[signs_[sign] + 1]); }

  // Where the text goes: the offset of the next byte of `out`, and of the next character of
  // text (after the indentation still to come when the line has none yet).
  uint64_t at(const std::string& out) const { return origin_ + out.size(); }
  uint64_t text_at(const std::string& out) const;
  // The bytes of `out` that belong to the current line.
  size_t line_floor(const std::string& out) const;
  TextAnnotation* new_annotation(AnnotationKind kind, uint64_t begin, uint64_t end);
  TextAnnotation* insert_annotation(uint64_t begin);
  void annotate(AnnotationKind kind, uint8_t style, uint64_t begin, uint64_t end, uint32_t code = 0,
                std::string_view text = {});
  void annotate_ruby(uint64_t begin, uint64_t end, std::string_view reading);
  void annotate_quoted(const NoteMeaning& meaning, const std::string& out);
  void annotate_range_close(const NoteMeaning& meaning, const std::string& out);

  const NoteMeaning& read_note(std::string_view note, bool after_reference_mark);

  const NotationNotes& notes_ = NotationNotes::shared();
  // The meanings of the notes read last, by a hash of their text: a text says the same few
  // notes (an indentation, a page break, an external character) again and again. Only meanings
  // that hold no part of the note are kept.
  struct KnownNote {
    std::string note;
    bool after_reference_mark = false;
    NoteMeaning meaning;
  };
  static constexpr size_t KNOWN_NOTES = 32;
  std::array<KnownNote, KNOWN_NOTES> known_notes_;
  NoteMeaning last_note_;
  std::string legend_heading_;
  std::string reference_mark_;  // ※
  std::string ruby_open_;       // 《
  std::string notes_quote_open_;  // 「

  Legend legend_ = Legend::Watching;
  int lines_seen_ = 0;
  bool legend_own_heading_ = false;  // the legend opened with 【テキスト中に現れる記号について】
  bool legend_content_ = false;      // lines of the legend's own form (《》：…) were seen
  std::string head_;  // the lines before a line of dashes, while a legend may follow them
  std::string held_;  // the legend so far, until its closing line of dashes

  // The current source line.
  bool line_start_ = true;  // the next piece begins a new line
  bool emitted_ = false;    // text of this line has gone out (after its indentation)
  bool removed_ = false;    // notation of this line was dropped
  int line_indent_ = -1;    // an indentation note for this line alone, or -1
  int block_indent_ = 0;    // the indentation of the block the line is in
  int line_raise_ = -1;     // 地付き or 地からN字上げ on this line: N (0 for 地付き), or -1
  int block_raise_ = -1;    // the same for a block of lines
  bool inline_note_ = false;  // inside 割り注, which is set in （ ）

  // What the annotations need: the offset of out[0]; bytes written in earlier calls; where the
  // current line's text began and where its raised tail begins; the ｜ of a reading; the last
  // run of kanji sent out apart from the text before a reading (an external character set, the
  // end of a piece); the ranges opened (傍点 … 傍点終わり) on this line.
  static constexpr uint64_t NO_OFFSET = UINT64_MAX;
  TextAnnotations* annotations_ = nullptr;
  uint64_t origin_ = 0;
  uint64_t produced_ = 0;
  uint64_t line_begin_ = 0;
  uint64_t line_text_begin_ = NO_OFFSET;
  uint64_t raise_begin_ = NO_OFFSET;
  uint64_t bar_begin_ = NO_OFFSET;
  uint64_t base_run_begin_ = NO_OFFSET, base_run_end_ = NO_OFFSET;
  struct OpenRange {
    AnnotationKind kind;
    uint8_t style;
    uint64_t begin;
  };
  std::vector<OpenRange> open_ranges_;

  // The current piece and the positions of its signs (｜ ［ ］ 《 》); the sign from which a
  // search for 》 found none; the sign from which a search for a note's ］ ran to the end, and
  // the bracket pairs it matched on its way (signs of the opening brackets in order, and their
  // closing signs, 0 for none).
  static constexpr size_t NONE = SIZE_MAX;
  std::string_view piece_;
  std::span<const size_t> signs_;
  SignSearch search_;  // for a piece whose signs the filter finds itself
  size_t no_ruby_close_from_ = NONE;
  size_t unclosed_from_ = NONE;
  std::vector<size_t> open_at_, close_at_;
  std::vector<size_t> bracket_stack_;
  size_t next_open_ = 0;
};

// The plain text of a whole text of the convention (for tests and small texts).
// With `annotations`, what the filter learns of the text goes there.
std::string tidy_notation_text(std::string_view text, TextAnnotations* annotations = nullptr);

// Whether a source is of the convention, on evidence that other texts lack: its first lines
// hold the legend, its last lines the colophon (底本：), or it holds a note of one of the
// library's own forms (［＃改ページ］, ［＃「…」に傍点］, ［＃２字下げ］ …; a ［＃ of another text's
// own is no evidence). Reads `source` through and puts it back at its start.
bool is_notation_text(TextFile& source);

// The plain text of a source up to this size is kept in memory for the composer; a larger one
// goes to an unnamed temporary file.
constexpr size_t TIDIED_MEMORY_BYTES = 4 * 1024 * 1024;

// A source turned into its plain text, in memory or in an unnamed temporary file that goes when
// the TextFile is closed. Beyond TIDIED_MEMORY_BYTES of it, memory holds one block of the source
// (at most two pieces) at a time, whatever the size of the text.
struct TidiedSource {
  enum class Failure { None, SourceUnreadable, ScratchUnwritable };
  std::unique_ptr<TextFile> file;  // open for reading at its start; null on failure
  uint64_t size = 0;               // bytes of the plain text
  TextAnnotations annotations;     // spans of the plain text, in the order of their begin
  Failure failure = Failure::None;
};
TidiedSource tidy_notation(TextFile& source);

}  // namespace soran
