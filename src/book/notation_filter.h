// Texts of the public-domain library's convention, tidied before they are composed. Most free
// Japanese e-texts carry their notation inline: readings in 《》 after the word they belong to
// (with ｜ where the word begins), editor's notes in ［＃…］, external-character notes as
// ※［＃…］, and a legend of these signs between two lines of dashes after the title. Laid out
// vertically as they stand they read badly, so the conversion can hand the composer the plain
// text instead:
//
//   - the legend block in the first lines is dropped, but only when it has the convention's
//     form: a line of dashes, the line 【テキスト中に現れる記号について】, the legend, a line of
//     dashes; the lines above it (the title, the author) then each keep a column of their own,
//     an empty one between them, as an empty line goes between two of them;
//   - a reading in 《》 is dropped and its word kept; the ｜ that marks where the word begins is
//     dropped;
//   - a note in ［＃…］ (brackets may nest inside it) is dropped, except that a page break
//     (改ページ, 改丁, 改段, 改見開き) becomes the composer's half-page marker line, so that the
//     text goes on at the next page of the book, and an indentation (N字下げ for its own line,
//     ここからN字下げ up to ここで字下げ終わり for a block; N in full- or half-width digits)
//     becomes N full-width spaces at the start of each line it covers;
//   - the ※ of an external-character note stays; only its note goes;
//   - a line that held nothing but notes goes with them; everything else stays as it is (a 《,
//     ｜ or ［ that opens no notation, the colophon at the end).
//
// Notation never runs across a line end. The filter works on whole Shift-JIS characters (a trail
// byte 81h followed by the next character's lead is never taken for a bracket), reads each line
// a bounded number of times, and holds at most one line piece, the title lines and the legend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/text_annotation.h"
#include "machine/text_file.h"

namespace soran {

// Longer lines reach the filter in pieces of this size that never split a character; notation
// that a piece boundary cuts is kept as it stands.
constexpr size_t NOTATION_PIECE_BYTES = 64 * 1024;
// The legend is looked for in the first lines only, and is at most this long.
constexpr int LEGEND_HEAD_LINES = 20;
constexpr size_t LEGEND_MAX_BYTES = 16 * 1024;
// An indentation deeper than a column is cut to a column.
constexpr int MAX_INDENT = 20;

class NotationFilter {
 public:
  NotationFilter();

  // Filters the next piece of the text (bytes up to and including a line feed, or a piece of a
  // longer line that ends on a character boundary) and appends the plain text to `out`.
  void feed(std::string_view piece, std::string& out);
  // After the last piece: what is still held back (a legend that never closed) goes out as text.
  void finish(std::string& out);

 private:
  enum class Legend { Watching, AfterDashes, Inside, Done };

  void filter_piece(std::string_view piece, std::string& out);
  void release_head(bool above_legend, std::string& out);
  void release_held(std::string& out);
  void emit(std::string_view text, std::string& out);
  void apply_note(std::string_view note, std::string& out);
  // Searches over the signs of the current piece, by their index in `signs_`.
  size_t ruby_close(size_t open);
  bool opens_ruby(size_t bar);
  size_t note_close(size_t open);
  uint8_t sign_trail(size_t sign) const { return static_cast<uint8_t>(piece_[signs_[sign] + 1]); }

  // Texts of the notes the filter knows, in Shift-JIS.
  std::string legend_heading_;
  std::vector<std::string> page_breaks_;
  std::string indent_suffix_, block_start_, block_end_;

  Legend legend_ = Legend::Watching;
  int lines_seen_ = 0;
  std::string head_;  // the lines before a line of dashes, while a legend may follow them
  std::string held_;  // the legend so far, until its closing line of dashes

  // The current source line.
  bool line_start_ = true;  // the next piece begins a new line
  bool emitted_ = false;    // text of this line has gone out (after its indentation)
  bool removed_ = false;    // notation of this line was dropped
  int line_indent_ = -1;    // an indentation note for this line alone, or -1
  int block_indent_ = 0;    // the indentation of the block the line is in

  // The current piece and the positions of its signs (｜ ［ ］ 《 》); the sign from which a
  // search for 》 found none; the sign from which a search for a note's ］ ran to the end, and
  // the bracket pairs it matched on its way (signs of the opening brackets in order, and their
  // closing signs, 0 for none).
  static constexpr size_t NONE = SIZE_MAX;
  std::string_view piece_;
  std::vector<size_t> signs_;
  size_t no_ruby_close_from_ = NONE;
  size_t unclosed_from_ = NONE;
  std::vector<size_t> open_at_, close_at_;
  std::vector<size_t> bracket_stack_;
  size_t next_open_ = 0;
};

// The plain text of a whole text of the convention (for tests and small texts).
std::string tidy_notation_text(std::string_view text);

// Whether a source is of the convention: its first lines hold the legend block, or it holds
// both a reading in 《》 and a ［＃ note. Reads `source` through and puts it back at its start.
bool is_notation_text(TextFile& source);

// A source turned into its plain text, in an unnamed temporary file that goes when the
// TextFile is closed. Memory holds one line piece at a time, whatever the size of the text.
struct TidiedSource {
  enum class Failure { None, SourceUnreadable, ScratchUnwritable };
  std::unique_ptr<TextFile> file;  // open for reading at its start; null on failure
  uint64_t size = 0;               // bytes of the plain text
  TextAnnotations annotations;     // what the notation said of spans of the plain text, by begin
  Failure failure = Failure::None;
};
TidiedSource tidy_notation(TextFile& source);

}  // namespace soran
