#include "book/notation_filter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "book/compose_page.h"
#include "machine/scratch_file.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {

namespace {

// Trail bytes, after the lead 81h, of the signs of the notation.
constexpr uint8_t MARK = 0x81;
constexpr uint8_t RUBY_OPEN = 0x73;     // 《
constexpr uint8_t RUBY_CLOSE = 0x74;    // 》
constexpr uint8_t BASE_START = 0x62;    // ｜
constexpr uint8_t BRACKET_OPEN = 0x6D;  // ［
constexpr uint8_t BRACKET_CLOSE = 0x6E; // ］
constexpr uint8_t NOTE_SIGN = 0x94;     // ＃
constexpr size_t MIN_DASHES = 10;

constexpr char FULL_WIDTH_SPACE[] = "\x81\x40";

uint8_t byte_at(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The signs of the notation are 81h followed by one of these trail bytes: ｜ ［ ］ 《 》.
constexpr std::array<uint8_t, 5> SIGN_TRAILS = {BASE_START, BRACKET_OPEN, BRACKET_CLOSE, RUBY_OPEN, RUBY_CLOSE};

bool is_sign_trail(uint8_t b) {
  return std::find(SIGN_TRAILS.begin(), SIGN_TRAILS.end(), b) != SIGN_TRAILS.end();
}

// The positions of the signs of the notation (｜ ［ ］ 《 》: 81h and one of SIGN_TRAILS) in the
// first `end` bytes of `piece`, in order, each standing on a character of its own. A byte 81h begins a character when an even number of
// lead-range bytes stands between it and the last known boundary (the start, the byte after a
// sign, or the byte after one outside the lead range, which always ends a character); otherwise
// it is the trail byte of the character before it. Each byte is looked at a bounded number of
// times.
void find_signs(std::string_view piece, size_t end, std::vector<size_t>& signs) {
  signs.clear();
  const auto* p = reinterpret_cast<const uint8_t*>(piece.data());
  size_t known = 0;  // a character boundary
  auto take = [&](size_t j) {
    if (j < known) return;
    size_t k = j;
    while (k > known && is_sjis_lead(p[k - 1])) --k;
    if ((j - k) % 2 == 0) {
      signs.push_back(j);
      known = j + 2;
    } else {
      known = j + 1;  // 81h was the trail byte of the character before it
    }
  };
  // The C library's search finds each 81h many bytes at a time; only those followed by the
  // second byte of a sign are looked at further.
  for (size_t i = 0; i + 1 < end;) {
    const void* found = std::memchr(p + i, MARK, end - 1 - i);
    if (found == nullptr) break;
    i = static_cast<size_t>(static_cast<const uint8_t*>(found) - p);
    if (is_sign_trail(p[i + 1])) take(i);
    ++i;
  }
}

bool is_mark(std::string_view s, size_t i, size_t end, uint8_t trail) {
  return i + 1 < end && byte_at(s, i) == MARK && byte_at(s, i + 1) == trail;
}

// A line without its line end and the spaces before it.
std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

bool is_dash_line(std::string_view line) {
  std::string_view text = trimmed(line);
  return text.size() >= MIN_DASHES && text.find_first_not_of('-') == std::string_view::npos;
}

// A count in full- or half-width digits at the start of `text`; the digits are taken off.
int take_count(std::string_view& text) {
  int count = 0;
  bool any = false;
  for (;;) {
    int digit = -1;
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
      digit = text[0] - '0';
      text.remove_prefix(1);
    } else if (text.size() >= 2 && byte_at(text, 0) == 0x82 && byte_at(text, 1) >= 0x4F &&
               byte_at(text, 1) <= 0x58) {
      digit = byte_at(text, 1) - 0x4F;
      text.remove_prefix(2);
    }
    if (digit < 0) return any ? count : -1;
    any = true;
    count = std::min(count * 10 + digit, MAX_INDENT);
  }
}

// Whether `piece` ends with the lead byte of a character whose trail byte did not fit. The
// characters after the last byte outside the lead range are pairs of lead-range bytes, so an
// odd run of them at the end leaves a lead alone.
bool ends_inside_character(std::string_view piece) {
  size_t run = 0;
  for (size_t i = piece.size(); i > 0 && is_sjis_lead(byte_at(piece, i - 1)); --i) ++run;
  return run % 2 == 1;
}

// The next piece of the source for the filter: at most NOTATION_PIECE_BYTES, never splitting a
// character. False at the end of the source.
bool read_piece(TextFile& source, std::string& piece) {
  if (!source.gets(piece, NOTATION_PIECE_BYTES)) return false;
  if (piece.size() == NOTATION_PIECE_BYTES && piece.back() != '\n' && ends_inside_character(piece)) {
    if (source.seek(source.tell() - 1)) piece.pop_back();
  }
  return true;
}

// Calls `take` with each line of `text`, its line end included.
template <typename Take>
void for_each_line(std::string_view text, Take take) {
  for (size_t at = 0; at < text.size();) {
    size_t lf = text.find('\n', at);
    size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    take(text.substr(at, end - at));
    at = end;
  }
}

}  // namespace

NotationFilter::NotationFilter()
    : legend_heading_(sj("【テキスト中に現れる記号について】")),
      page_breaks_{sj("改ページ"), sj("改丁"), sj("改段"), sj("改見開き")},
      indent_suffix_(sj("字下げ")),
      block_start_(sj("ここから")),
      block_end_(sj("ここで字下げ終わり")) {}

void NotationFilter::feed(std::string_view piece, std::string& out) {
  bool whole_line = line_start_ && !piece.empty() && piece.back() == '\n';
  if (line_start_) ++lines_seen_;
  switch (legend_) {
    case Legend::Watching:
      if (lines_seen_ > LEGEND_HEAD_LINES || !whole_line || head_.size() + piece.size() > LEGEND_MAX_BYTES) {
        legend_ = Legend::Done;
        release_head(false, out);
      } else if (is_dash_line(piece)) {
        held_.assign(piece);
        legend_ = Legend::AfterDashes;
        return;
      } else {
        head_ += piece;  // a title line, until it is known whether a legend follows
        return;
      }
      break;
    case Legend::AfterDashes:
      if (whole_line && trimmed(piece) == legend_heading_) {
        held_ += piece;
        legend_ = Legend::Inside;
        return;
      }
      // Dashes without the heading are text; the line after them may begin a legend itself.
      legend_ = Legend::Watching;
      release_head(false, out);
      release_held(out);
      if (whole_line && is_dash_line(piece)) {
        held_.assign(piece);
        legend_ = Legend::AfterDashes;
        return;
      }
      break;
    case Legend::Inside:
      held_ += piece;
      if (whole_line && is_dash_line(piece)) {
        held_.clear();  // the whole legend goes
        legend_ = Legend::Done;
        line_start_ = true;
        release_head(true, out);
      } else if (held_.size() > LEGEND_MAX_BYTES) {
        legend_ = Legend::Done;  // too long for a legend: it is text
        release_head(false, out);
        release_held(out);
      } else {
        line_start_ = piece.back() == '\n';
      }
      return;
    case Legend::Done:
      break;
  }
  filter_piece(piece, out);
}

void NotationFilter::finish(std::string& out) {
  if (legend_ != Legend::Done) {
    legend_ = Legend::Done;
    release_head(false, out);
    release_held(out);
  }
}

// The title lines held before a legend go through the filter. Above a legend that is dropped,
// two lines of text get an empty line between them, so that the title, the author and the like
// each stand in a column of their own, as on a title page, instead of running on in one.
void NotationFilter::release_head(bool above_legend, std::string& out) {
  std::string head = std::move(head_);
  head_.clear();
  std::string line_out;
  bool text_before = false;
  for_each_line(head, [&](std::string_view line) {
    line_out.clear();
    filter_piece(line, line_out);
    bool text = line_out.size() > 1;  // more than a line end
    if (above_legend && text_before && text) out += '\n';
    out += line_out;
    text_before = text;
  });
}

// What was held back for a legend goes through the filter as text, line by line.
void NotationFilter::release_held(std::string& out) {
  std::string held = std::move(held_);
  held_.clear();
  line_start_ = true;
  for_each_line(held, [&](std::string_view line) { filter_piece(line, out); });
}

// Text of the current line; its indentation goes before the first of it.
void NotationFilter::emit(std::string_view text, std::string& out) {
  if (text.empty()) return;
  if (!emitted_) {
    int indent = line_indent_ >= 0 ? line_indent_ : block_indent_;
    for (int k = 0; k < indent; ++k) out += FULL_WIDTH_SPACE;
    emitted_ = true;
  }
  out += text;
}

void NotationFilter::filter_piece(std::string_view piece, std::string& out) {
  if (line_start_) {
    emitted_ = false;
    removed_ = false;
    line_indent_ = -1;
  }
  no_ruby_close_from_ = NONE;
  unclosed_from_ = NONE;
  const bool ends_line = !piece.empty() && piece.back() == '\n';
  const size_t end = ends_line ? piece.size() - 1 : piece.size();
  piece_ = piece;
  find_signs(piece, end, signs_);

  size_t run = 0;  // the start of the text not yet sent out
  for (size_t m = 0; m < signs_.size();) {
    size_t i = signs_[m];
    uint8_t trail = byte_at(piece, i + 1);
    size_t next = 0;  // the sign after notation that starts at sign m; 0: no notation
    size_t text = 0;  // where the text goes on after it
    if (trail == RUBY_OPEN) {
      if (size_t close = ruby_close(m)) {
        next = close + 1;
        text = signs_[close] + 2;
      }
    } else if (trail == BASE_START) {
      if (opens_ruby(m)) {
        next = m + 1;
        text = i + 2;
      }
    } else if (trail == BRACKET_OPEN && is_mark(piece, i + 2, end, NOTE_SIGN)) {
      if (size_t close = note_close(m)) {
        emit(piece.substr(run, i - run), out);
        run = i;  // nothing of the note is sent out
        apply_note(piece.substr(i + 4, signs_[close] - (i + 4)), out);
        next = close + 1;
        text = signs_[close] + 2;
      }
    }
    if (next == 0) {
      ++m;
      continue;
    }
    emit(piece.substr(run, i - run), out);
    removed_ = true;
    run = text;
    m = next;
  }
  emit(piece.substr(run, end - run), out);
  line_start_ = ends_line;
  // A line that held only notation goes with it; an empty line of the text stays.
  if (ends_line && (emitted_ || !removed_)) out += '\n';
}

// The sign 》 that closes the reading opened at sign `open`: in the same piece, with something
// between, and no other 《 before it. 0 when there is none.
size_t NotationFilter::ruby_close(size_t open) {
  if (no_ruby_close_from_ != NONE && open >= no_ruby_close_from_) return 0;
  for (size_t c = open + 1; c < signs_.size(); ++c) {
    uint8_t trail = sign_trail(c);
    if (trail == RUBY_CLOSE) return signs_[c] > signs_[open] + 2 ? c : 0;
    if (trail == RUBY_OPEN) return 0;
  }
  no_ruby_close_from_ = open;  // no 》 lies ahead: later 《 need not look
  return 0;
}

// Whether the ｜ of sign `bar` begins a word with a reading: characters up to a 《 that opens a
// reading, with no ｜ or 》 in between.
bool NotationFilter::opens_ruby(size_t bar) {
  for (size_t c = bar + 1; c < signs_.size(); ++c) {
    uint8_t trail = sign_trail(c);
    if (trail == RUBY_OPEN) return signs_[c] > signs_[bar] + 2 && ruby_close(c) != 0;
    if (trail == BASE_START || trail == RUBY_CLOSE) return false;
  }
  return false;
}

// The sign ］ that closes the bracket of sign `open`, brackets inside counted; 0 when it is not
// closed in this piece. A search that finds the close leaves the note to be skipped; one that
// runs to the end of the piece has matched every bracket after `open` on its way and keeps
// those pairs, so that the notes met later are answered without going through the signs again.
size_t NotationFilter::note_close(size_t open) {
  if (unclosed_from_ != NONE && open > unclosed_from_) {
    // Notes are met in order: the search goes on from the last one.
    while (next_open_ < open_at_.size() && open_at_[next_open_] < open) ++next_open_;
    bool known = next_open_ < open_at_.size() && open_at_[next_open_] == open;
    return known ? close_at_[next_open_] : 0;
  }
  open_at_.clear();
  close_at_.clear();
  bracket_stack_.clear();
  next_open_ = 0;
  for (size_t c = open; c < signs_.size(); ++c) {
    uint8_t trail = sign_trail(c);
    if (trail == BRACKET_OPEN) {
      bracket_stack_.push_back(open_at_.size());
      open_at_.push_back(c);
      close_at_.push_back(0);
    } else if (trail == BRACKET_CLOSE) {
      close_at_[bracket_stack_.back()] = c;
      bracket_stack_.pop_back();
      if (bracket_stack_.empty()) return c;
    }
  }
  unclosed_from_ = open;
  return 0;
}

void NotationFilter::apply_note(std::string_view note, std::string& out) {
  for (const std::string& page_break : page_breaks_) {
    if (note != page_break) continue;
    if (emitted_) out += '\n';  // the text before the break ends its line
    out += HALF_PAGE_MARKER;
    out += '\n';
    emitted_ = false;
    return;
  }
  if (note == block_end_) {
    block_indent_ = 0;
    return;
  }
  bool block = note.starts_with(block_start_);
  if (block) note.remove_prefix(block_start_.size());
  int count = take_count(note);
  if (count < 0 || !note.starts_with(indent_suffix_)) return;
  if (block) {
    block_indent_ = count;  // later words of the note (折り返して…) are not followed
  } else if (note.size() == indent_suffix_.size()) {
    line_indent_ = count;
  }
}

std::string tidy_notation_text(std::string_view text) {
  NotationFilter filter;
  std::string out;
  for (size_t at = 0; at < text.size();) {
    size_t lf = text.find('\n', at);
    size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    filter.feed(text.substr(at, end - at), out);
    at = end;
  }
  filter.finish(out);
  return out;
}

bool is_notation_text(TextFile& source) {
  const std::string& heading = sj("【テキスト中に現れる記号について】");
  std::string piece;
  std::vector<size_t> signs;
  bool ruby = false, note = false, after_dashes = false, legend = false;
  int lines = 0;
  bool line_start = true;
  while (!legend && !(ruby && note) && read_piece(source, piece)) {
    if (line_start && ++lines <= LEGEND_HEAD_LINES) {
      legend = after_dashes && trimmed(piece) == heading;
      after_dashes = is_dash_line(piece);
    }
    line_start = piece.back() == '\n';
    size_t end = piece.size();
    find_signs(piece, end, signs);
    size_t ruby_open = SIZE_MAX;
    for (size_t i : signs) {
      if (is_mark(piece, i, end, RUBY_OPEN)) ruby_open = i;
      if (is_mark(piece, i, end, RUBY_CLOSE) && ruby_open != SIZE_MAX && i > ruby_open + 2) ruby = true;
      if (is_mark(piece, i, end, BRACKET_OPEN) && is_mark(piece, i + 2, end, NOTE_SIGN)) note = true;
    }
  }
  bool found = legend || (ruby && note);
  source.seek(0);
  return found;
}

TidiedSource tidy_notation(TextFile& source) {
  TidiedSource tidied;
  ScratchFile scratch;
  NotationFilter filter;
  std::string piece, out;
  // The plain text goes to the scratch file in runs of many lines.
  constexpr size_t WRITE_RUN_BYTES = 64 * 1024;
  bool written = true;
  while (written && read_piece(source, piece)) {
    filter.feed(piece, out);
    if (out.size() >= WRITE_RUN_BYTES) {
      written = scratch.write(out);
      out.clear();
    }
  }
  filter.finish(out);
  written = written && scratch.write(out);
  if (source.error()) {
    tidied.failure = TidiedSource::Failure::SourceUnreadable;
    return tidied;
  }
  if (written) tidied.file = scratch.read_back();
  if (!tidied.file) {
    tidied.failure = TidiedSource::Failure::ScratchUnwritable;
    return tidied;
  }
  tidied.size = scratch.size();
  return tidied;
}

}  // namespace soran
