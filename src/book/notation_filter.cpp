#include "book/notation_filter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "book/compose_page.h"
#include "book/external_character.h"
#include "book/notation_pieces.h"
#include "book/notation_signs.h"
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
constexpr uint8_t REFERENCE_MARK = 0xA6;  // ※
static_assert(MARK == SIGN_LEAD);
constexpr size_t MIN_DASHES = 3;  // the legend's rules come in many lengths
// The colophon (底本：…) counts as the library's when it begins one of the last lines.
constexpr int COLOPHON_LAST_LINES = 60;

constexpr char FULL_WIDTH_SPACE[] = "\x81\x40";

uint8_t byte_at(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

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

// Whether `at` begins a character of `s`, given that `floor` does: an even number of lead-range
// bytes stands between `at` and the last byte before it outside the lead range (or `floor`).
bool is_boundary(std::string_view s, size_t floor, size_t at) {
  size_t run = 0;
  for (size_t k = at; k > floor && is_sjis_lead(byte_at(s, k - 1)); --k) ++run;
  return run % 2 == 0;
}

// The length of the character at `k` of `s`.
size_t character_length(std::string_view s, size_t k) {
  return is_sjis_lead(byte_at(s, k)) && k + 1 < s.size() ? 2 : 1;
}

// The longest start of `s` of at most `limit` bytes that ends on a character boundary.
std::string_view cut_at_character(std::string_view s, size_t limit) {
  if (s.size() <= limit) return s;
  size_t end = 0;
  while (end < s.size()) {
    size_t len = character_length(s, end);
    if (end + len > limit) break;
    end += len;
  }
  return s.substr(0, end);
}

// Where the run of characters that may be the base of a reading begins at the end of `s`, which
// begins and ends on a character boundary. The search goes back window by window, each starting
// after a byte outside the lead range (which always ends a character), so that only the end of
// `s` is read however long it is.
size_t reading_base_start_by_windows(std::string_view s) {
  size_t end = s.size();
  while (end > 0) {
    size_t window = end - 1;
    while (window > 0 && is_sjis_lead(byte_at(s, window - 1))) --window;
    size_t start = window;
    for (size_t k = window; k < end;) {
      size_t len = std::min(character_length(s, k), end - k);
      if (!is_reading_base_character(s.substr(k, len))) start = k + len;
      k += len;
    }
    if (start > window || window == 0) return start;
    end = window;  // the whole window may be base: the characters before it may be too
  }
  return 0;
}

// The same, quickly for the usual case: base characters are two bytes each, so the run is read
// back two bytes at a time; when its start is a character boundary every pair of it is a
// character (each begins with a lead byte), otherwise the pairs straddled characters and the
// search is made again with the boundaries known.
[[gnu::always_inline]] inline size_t reading_base_start(std::string_view s) {
  // Whether a lead byte begins base characters whatever its trail (a yes or a no), or only with
  // some trails: the answer of is_reading_base_character by one look-up for most kanji.
  enum Lead : uint8_t { NEVER, ALWAYS, BY_TRAIL };
  static constexpr std::array<uint8_t, 256> LEADS = [] {
    std::array<uint8_t, 256> leads{};
    for (int lead = 0; lead < 256; ++lead) {
      int yes = 0;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        yes += is_reading_base_character(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)) ? 1 : 0;
      }
      leads[static_cast<size_t>(lead)] = yes == 0 ? NEVER : yes == 0xFC - 0x40 + 1 ? ALWAYS : BY_TRAIL;
    }
    return leads;
  }();
  size_t k = s.size();
  while (k >= 2) {
    uint8_t lead = LEADS[byte_at(s, k - 2)];
    if (lead == NEVER || (lead == BY_TRAIL && !is_reading_base_character(byte_at(s, k - 2), byte_at(s, k - 1)))) break;
    k -= 2;
  }
  if (k == s.size() || is_boundary(s, 0, k)) return k;
  return reading_base_start_by_windows(s);
}

// The heading line of a legend: 【…】, or ［…］ that is no note.
bool is_legend_heading(std::string_view line) {
  static const std::string& open = sj("【");
  static const std::string& close = sj("】");
  static const std::string& bracket_open = sj("［");
  static const std::string& bracket_close = sj("］");
  static const std::string& note = sj("［＃");
  if (line.starts_with(open) && line.ends_with(close)) return true;
  return line.starts_with(bracket_open) && !line.starts_with(note) && line.ends_with(bracket_close);
}

// A line of the legend's own content: the signs of the notation, each explained.
bool is_legend_content(std::string_view line) {
  static const std::string& space = sj("　");
  static const std::string explained[] = {sj("《》："), sj("［＃］："), sj("｜："), sj("（例）")};
  while (!line.empty() && line[0] == ' ') line.remove_prefix(1);
  while (line.starts_with(space)) line.remove_prefix(space.size());
  return std::any_of(std::begin(explained), std::end(explained), [&](const std::string& e) { return line.starts_with(e); });
}

// Room for the annotations of a text dense with readings, so that the vector seldom moves; the
// memory is taken as the annotations come, and never more is asked for than a bound, whatever
// the size of the text.
void reserve_annotations(TextAnnotations& annotations, int64_t source_bytes) {
  constexpr int64_t BYTES_PER_ANNOTATION = 24;
  constexpr int64_t MOST_RESERVED = 1 << 20;
  int64_t wanted = std::clamp<int64_t>(source_bytes / BYTES_PER_ANNOTATION, 0, MOST_RESERVED);
  constexpr size_t TEXT_BYTES_PER_ANNOTATION = 8;  // a reading of three or four kana
  annotations.reserve(annotations.size() + static_cast<size_t>(wanted),
                      annotations.text_bytes() + static_cast<size_t>(wanted) * TEXT_BYTES_PER_ANNOTATION);
}

}  // namespace

NotationFilter::NotationFilter()
    : legend_heading_(sj("【テキスト中に現れる記号について】")),
      reference_mark_(sj("※")),
      ruby_open_(sj("《")),
      notes_quote_open_(sj("「")) {}

void NotationFilter::feed(std::string_view piece, std::string& out) {
  origin_ = produced_ - out.size();
  size_t before = out.size();
  feed_lines(piece, nullptr, out);
  produced_ += out.size() - before;
}

void NotationFilter::feed(const NotationPiece& piece, std::string& out) {
  origin_ = produced_ - out.size();
  size_t before = out.size();
  const std::string_view text = piece.piece();
  if (piece.signs.empty() && takes_plain_lines() && !text.empty() && text.back() == '\n') {
    // Whole lines without notation, outside any block the filter reshapes: they go as they
    // stand (what the filter notes of a line, it forgets at the next).
    out.append(text.data(), text.size());
  } else {
    feed_lines(text, &piece, out);
  }
  produced_ += out.size() - before;
}

void NotationFilter::feed_lines(std::string_view piece, const NotationPiece* found, std::string& out) {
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
      if (whole_line && is_legend_heading(trimmed(piece))) {
        held_ += piece;
        legend_own_heading_ = trimmed(piece) == legend_heading_;
        legend_content_ = false;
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
        legend_ = Legend::Done;
        if (legend_own_heading_ || legend_content_) {
          held_.clear();  // the whole legend goes
          line_start_ = true;
          release_head(true, out);
        } else {
          release_head(false, out);  // a block under another heading, not explaining the signs
          release_held(out);
        }
      } else if (held_.size() > LEGEND_MAX_BYTES) {
        legend_ = Legend::Done;  // too long for a legend: it is text
        release_head(false, out);
        release_held(out);
      } else {
        if (whole_line && is_legend_content(piece)) legend_content_ = true;
        line_start_ = piece.back() == '\n';
      }
      return;
    case Legend::Done:
      break;
  }
  if (found != nullptr) {
    filter_piece(*found, out);
  } else {
    filter_piece(piece, out);
  }
}

void NotationFilter::finish(std::string& out) {
  origin_ = produced_ - out.size();
  size_t before = out.size();
  if (legend_ != Legend::Done) {
    legend_ = Legend::Done;
    release_head(false, out);
    release_held(out);
  }
  if (!line_start_) annotate_line_end(out);  // the last line has no line end
  produced_ += out.size() - before;
}

// The title lines held before a legend go through the filter. Above a legend that is dropped,
// two lines of text get an empty line between them, so that the title, the author and the like
// each stand in a column of their own, as on a title page, instead of running on in one.
void NotationFilter::release_head(bool above_legend, std::string& out) {
  std::string head = std::move(head_);
  head_.clear();
  bool text_before = false;
  for_each_line(head, [&](std::string_view line) {
    size_t line_at = out.size();
    size_t recorded = annotations_ ? annotations_->size() : 0;
    filter_piece(line, out);
    bool text = out.size() - line_at > 1;  // more than a line end
    if (above_legend && text_before && text) {
      out.insert(line_at, 1, '\n');
      // The spans of the line move with it; they are the last recorded, as none before it ends later.
      for (size_t k = recorded; annotations_ && k < annotations_->size(); ++k) {
        ++(*annotations_)[k].begin;
        ++(*annotations_)[k].end;
      }
    }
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

// The first text of the line: its indentation goes before it.
void NotationFilter::begin_line_text(std::string& out) {
  int indent = line_indent_ >= 0 ? line_indent_ : block_indent_;
  for (int k = 0; k < indent; ++k) out += FULL_WIDTH_SPACE;
  emitted_ = true;
  line_text_begin_ = at(out);
}

uint64_t NotationFilter::text_at(const std::string& out) const {
  if (emitted_) return at(out);
  int indent = line_indent_ >= 0 ? line_indent_ : block_indent_;
  return at(out) + 2 * static_cast<uint64_t>(indent);
}

size_t NotationFilter::line_floor(const std::string& out) const {
  return line_begin_ > origin_ ? static_cast<size_t>(std::min<uint64_t>(line_begin_ - origin_, out.size())) : 0;
}

void NotationFilter::filter_piece(std::string_view piece, std::string& out) {
  const size_t end = !piece.empty() && piece.back() == '\n' ? piece.size() - 1 : piece.size();
  filter_piece({piece, 0, search_.find(piece, end).signs}, out);
}

void NotationFilter::filter_piece(const NotationPiece& found, std::string& out) {
  if (line_start_) {
    emitted_ = false;
    removed_ = false;
    line_indent_ = -1;
    line_raise_ = -1;
    line_begin_ = at(out);
    line_text_begin_ = raise_begin_ = bar_begin_ = NO_OFFSET;
    open_ranges_.clear();
  }
  no_ruby_close_from_ = NONE;
  unclosed_from_ = NONE;
  // Positions count from the start of found.text, where the piece begins at found.first.
  const std::string_view piece = found.text;
  const bool ends_line = piece.size() > found.first && piece.back() == '\n';
  const size_t end = ends_line ? piece.size() - 1 : piece.size();
  piece_ = piece;
  signs_ = found.signs;

  size_t run = found.first;  // the start of the text not yet sent out
  for (size_t m = 0; m < signs_.size();) {
    size_t i = signs_[m];
    uint8_t trail = byte_at(piece, i + 1);
    std::string_view before = piece.substr(run, i - run);
    size_t close = NONE;  // the last sign of the notation that starts at sign m
    size_t note_end = 0;
    size_t emphasis = 0, reading = 0;  // the sign that closes 《《word》》, or a reading
    if (trail == RUBY_OPEN) {
      // Most signs of a text of the convention open a reading that the next sign closes: that
      // one needs no search.
      if (m + 1 < signs_.size() && sign_trail(m + 1) == RUBY_CLOSE) {
        reading = signs_[m + 1] > i + 2 ? m + 1 : 0;
      } else if ((emphasis = emphasis_close(m)) == 0) {
        reading = ruby_close(m);
      }
    }
    if (emphasis != 0) {
      close = emphasis;
      // 《《word》》 of web novels: the word stays, with marks beside it.
      emit(before, out);
      uint64_t begin = text_at(out);
      emit(piece.substr(i + 4, signs_[close - 1] - (i + 4)), out);
      annotate(AnnotationKind::Emphasis, static_cast<uint8_t>(EmphasisMark::Sesame), begin, at(out));
    } else if (reading != 0) {
      close = reading;
      uint64_t begin = bar_begin_;
      size_t base = annotations_ && begin == NO_OFFSET ? reading_base_start(before) : 0;
      emit(before, out);
      if (annotations_) {
        uint64_t base_end = at(out);
        if (begin == NO_OFFSET) {
          begin = base_end - (before.size() - base);
          if (base == 0 && base_run_end_ == begin) begin = base_run_begin_;  // kanji sent out before
        }
        annotate_ruby(begin, base_end, piece.substr(i + 2, signs_[close] - (i + 2)));
      }
      bar_begin_ = NO_OFFSET;
    } else if (trail == BASE_START && opens_ruby(m)) {
      emit(before, out);
      bar_begin_ = text_at(out);
      close = m;
    } else if (trail == BRACKET_OPEN && is_mark(piece, i + 2, end, NOTE_SIGN) && (note_end = note_close(m)) != 0) {
      close = note_end;
      emit(before, out);
      bool after_reference_mark =
          before.size() >= 2 && before.ends_with(reference_mark_) && is_boundary(before, 0, before.size() - 2);
      apply_note(piece.substr(i + 4, signs_[close] - (i + 4)), after_reference_mark, out);
    }
    if (close == NONE) {
      ++m;
      continue;
    }
    removed_ = true;
    run = signs_[close] + 2;
    m = close + 1;
  }
  std::string_view rest = piece.substr(run, end - run);
  emit(rest, out);
  if (!ends_line && annotations_) {
    // The line goes on in the next piece: a reading there may belong to the kanji here.
    size_t base = reading_base_start(rest);
    uint64_t begin = at(out) - (rest.size() - base);
    if (base != 0 || base_run_end_ != begin) base_run_begin_ = begin;
    base_run_end_ = at(out);
  }
  line_start_ = ends_line;
  if (ends_line) end_line(out);
}

// The end of a source line: a raised tail or a line of a raised block is noted; a line that
// held only notation goes with it; an empty line of the text stays.
void NotationFilter::end_line(std::string& out) {
  annotate_line_end(out);
  if (emitted_ || !removed_) out += '\n';
}

void NotationFilter::annotate_line_end(const std::string& out) {
  uint64_t end = at(out);
  if (line_raise_ >= 0 && raise_begin_ < end) {
    annotate(AnnotationKind::RaiseFromFoot, static_cast<uint8_t>(line_raise_), raise_begin_, end);
  } else if (block_raise_ >= 0 && line_text_begin_ < end) {
    annotate(AnnotationKind::RaiseFromFoot, static_cast<uint8_t>(block_raise_), line_text_begin_, end);
  }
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

// The second 》 of 《《word》》 opened at sign `open`: a reading-like 《word》 right inside a 《 and
// a 》 right after it. 0 when there is none.
size_t NotationFilter::emphasis_close(size_t open) {
  if (open + 1 >= signs_.size() || signs_[open + 1] != signs_[open] + 2 || sign_trail(open + 1) != RUBY_OPEN) return 0;
  size_t close = ruby_close(open + 1);
  if (close == 0 || close + 1 >= signs_.size() || signs_[close + 1] != signs_[close] + 2) return 0;
  return sign_trail(close + 1) == RUBY_CLOSE ? close + 1 : 0;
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

void NotationFilter::apply_note(std::string_view note, bool after_reference_mark, std::string& out) {
  static const std::string& figure_open = sj("（図：");
  static const std::string& paren_open = sj("（");
  static const std::string& paren_close = sj("）");
  using What = NoteMeaning::What;
  const NoteMeaning& meaning = read_note(note, after_reference_mark);
  switch (meaning.what) {
    case What::PageBreak:
      if (emitted_) out += '\n';  // the text before the break ends its line
      out += HALF_PAGE_MARKER;
      out += '\n';
      emitted_ = false;
      line_begin_ = at(out);
      line_text_begin_ = raise_begin_ = bar_begin_ = NO_OFFSET;
      open_ranges_.clear();
      return;
    case What::ExternalCode:
      set_external_character(meaning, out);
      return;
    case What::LineIndent:
      line_indent_ = meaning.count;
      return;
    case What::BlockIndent:  // a new block replaces the one open
      block_indent_ = meaning.count;
      block_raise_ = -1;
      return;
    case What::BlockIndentEnd:
      block_indent_ = 0;
      return;
    case What::RaiseLine:
      line_raise_ = meaning.count;
      raise_begin_ = text_at(out);
      return;
    case What::RaiseBlock:
      block_raise_ = meaning.count;
      block_indent_ = 0;
      return;
    case What::RaiseBlockEnd:
      block_raise_ = -1;
      return;
    case What::Quoted:
      annotate_quoted(meaning, out);
      return;
    case What::RangeOpen:
      open_ranges_.push_back({meaning.kind, meaning.style, text_at(out)});
      return;
    case What::RangeClose:
      annotate_range_close(meaning, out);
      return;
    case What::Figure:
      if (!meaning.text.empty()) {
        emit(figure_open, out);
        emit(meaning.text, out);
        emit(paren_close, out);
      }
      return;
    case What::Inline:
      emit(meaning.text, out);
      return;
    case What::InlineNoteOpen:
      if (!inline_note_) emit(paren_open, out);
      inline_note_ = true;
      return;
    case What::InlineNoteClose:
      if (inline_note_) emit(paren_close, out);
      inline_note_ = false;
      return;
    case What::Known:
    case What::Unknown:
      return;
  }
}

// What `note` says: as it was the last time the same note came, or as the vocabulary reads it.
// A note that names a text (「…」に傍点 and the like) is seldom said twice and is not kept.
const NoteMeaning& NotationFilter::read_note(std::string_view note, bool after_reference_mark) {
  if (note.empty() || note.starts_with(notes_quote_open_)) {
    last_note_ = notes_.read(note, after_reference_mark);
    return last_note_;
  }
  uint64_t head = 0, tail = 0;
  std::memcpy(&head, note.data(), std::min<size_t>(note.size(), sizeof head));
  std::memcpy(&tail, note.data() + note.size() - std::min<size_t>(note.size(), sizeof tail),
              std::min<size_t>(note.size(), sizeof tail));
  uint64_t hash = (head * 0x9E3779B97F4A7C15u) ^ (tail + note.size() * 0x100000001B3u);
  KnownNote& known = known_notes_[(hash >> 40) % KNOWN_NOTES];
  if (known.after_reference_mark == after_reference_mark && known.note == note) return known.meaning;
  NoteMeaning meaning = notes_.read(note, after_reference_mark);
  if (!meaning.text.empty() || !meaning.reading.empty()) {
    last_note_ = meaning;
    return last_note_;
  }
  known.note.assign(note.data(), note.size());
  known.after_reference_mark = after_reference_mark;
  known.meaning = meaning;
  return known.meaning;
}

// The ※ just sent out becomes the character the note names when CP932 has it, else the geta
// mark 〓, whose annotation names the character for the page to draw.
void NotationFilter::set_external_character(const NoteMeaning& meaning, std::string& out) {
  static const std::string& geta = sj("〓");
  uint32_t code = meaning.code != 0 ? meaning.code : jisx0213_of_unicode(meaning.unicode);
  uint16_t cp932 = code != 0 ? cp932_of_jisx0213(code) : cp932_of_unicode(meaning.unicode);
  out.resize(out.size() - reference_mark_.size());
  uint64_t begin = at(out);
  if (cp932 > 0xFF) {
    out += static_cast<char>(cp932 >> 8);
    out += static_cast<char>(cp932 & 0xFF);
  } else if (cp932 != 0) {
    out += static_cast<char>(cp932);
  } else {
    out += geta;
    if (code != 0) annotate(AnnotationKind::ExternalCharacter, 0, begin, at(out), code);
  }
  base_run_begin_ = begin;
  base_run_end_ = at(out);
}

// Spans go in the order of their begin; a mark noted after its text lands before the readings
// that followed it on the line. The annotation is made in its place, its span set and the rest
// left to the caller: a text dense with readings records one every few characters.
[[gnu::always_inline]] inline TextAnnotation* NotationFilter::new_annotation(AnnotationKind kind, uint64_t begin,
                                                                          uint64_t end) {
  if (annotations_ == nullptr || begin >= end) return nullptr;
  if (kind != AnnotationKind::RaiseFromFoot && annotations_->size() >= MAX_PAGE_ANNOTATIONS) return nullptr;
  TextAnnotation* made;
  if (annotations_->empty() || annotations_->back().begin <= begin) {
    made = &annotations_->emplace_back();
  } else {
    made = insert_annotation(begin);
  }
  made->kind = kind;
  made->begin = begin;
  made->end = end;
  return made;
}

// A new annotation among those recorded, before the first that begins after `begin`.
TextAnnotation* NotationFilter::insert_annotation(uint64_t begin) {
  size_t place = annotations_->size();
  while (place > 0 && (*annotations_)[place - 1].begin > begin) --place;
  return &annotations_->emplace_at(place);
}

void NotationFilter::annotate(AnnotationKind kind, uint8_t style, uint64_t begin, uint64_t end, uint32_t code,
                              std::string_view text) {
  if (TextAnnotation* made = new_annotation(kind, begin, end)) {
    made->style = style;
    made->code = code;
    annotations_->set_text(*made, text);
  }
}

// Made in place: a text dense with readings records one every few characters.
[[gnu::always_inline]] inline void NotationFilter::annotate_ruby(uint64_t begin, uint64_t end, std::string_view reading) {
  if (TextAnnotation* made = new_annotation(AnnotationKind::Ruby, begin, end)) {
    // Readings are a few kana: the cut is only looked for in a longer one.
    if (reading.size() > MAX_READING_BYTES) reading = cut_at_character(reading, MAX_READING_BYTES);
    annotations_->set_text(*made, reading);
  }
}

// 「text」に傍点 and the like name the nearest text before them on the same line.
void NotationFilter::annotate_quoted(const NoteMeaning& meaning, const std::string& out) {
  if (annotations_ == nullptr || meaning.text.empty()) return;
  // Quoted text with notation of its own (an external character, a reading) names the text as
  // the tidying wrote it.
  std::string tidied;
  std::string_view quoted = meaning.text;
  if (quoted.find(reference_mark_) != std::string_view::npos || quoted.find(ruby_open_) != std::string_view::npos) {
    tidied = tidy_notation_text(quoted);
    quoted = tidied;
  }
  if (quoted.empty()) return;
  size_t floor = line_floor(out);
  std::string_view line(out.data() + floor, out.size() - floor);
  size_t found = line.rfind(quoted);
  while (found != std::string_view::npos && !is_boundary(line, 0, found)) {
    found = found == 0 ? std::string_view::npos : line.rfind(quoted, found - 1);
  }
  if (found == std::string_view::npos) return;
  uint64_t begin = origin_ + floor + found;
  std::string_view text;
  if (meaning.kind == AnnotationKind::Heading) text = cut_at_character(quoted, MAX_HEADING_BYTES);
  if (meaning.kind == AnnotationKind::Ruby) text = cut_at_character(meaning.reading, MAX_READING_BYTES);
  annotate(meaning.kind, meaning.style, begin, begin + quoted.size(), 0, text);
}

// 傍点終わり and the like close the last range of their mark opened on the line.
void NotationFilter::annotate_range_close(const NoteMeaning& meaning, const std::string& out) {
  for (size_t k = open_ranges_.size(); k-- > 0;) {
    const OpenRange open = open_ranges_[k];
    if (open.kind != meaning.kind || open.style != meaning.style) continue;
    open_ranges_.erase(open_ranges_.begin() + static_cast<std::ptrdiff_t>(k));
    uint64_t end = at(out);
    std::string_view text;
    if (open.kind == AnnotationKind::Heading && open.begin >= origin_ && open.begin < end) {
      std::string_view heading(out.data() + (open.begin - origin_), end - open.begin);
      text = cut_at_character(heading, MAX_HEADING_BYTES);
    }
    annotate(open.kind, open.style, open.begin, end, 0, text);
    return;
  }
}

std::string tidy_notation_text(std::string_view text, TextAnnotations* annotations) {
  if (annotations) reserve_annotations(*annotations, static_cast<int64_t>(text.size()));
  NotationFilter filter;
  filter.set_annotations(annotations);
  std::string out;
  for_each_line(text, [&](std::string_view line) { filter.feed(line, out); });
  filter.finish(out);
  return out;
}

namespace {

// Whether a note in ［＃…］ opens at sign `s` of `piece` and is of one of the library's own
// forms. Brackets may nest inside it; a note longer than a few dozen signs is not looked at.
bool opens_library_note(const NotationNotes& notes, const NotationPiece& piece, size_t s) {
  constexpr size_t MOST_SIGNS = 64;
  const std::string_view text = piece.text;
  const std::span<const size_t> signs = piece.signs;
  size_t at = signs[s];
  if (!is_mark(text, at, text.size(), BRACKET_OPEN) || !is_mark(text, at + 2, text.size(), NOTE_SIGN)) return false;
  int depth = 0;
  for (size_t c = s; c < signs.size() && c < s + MOST_SIGNS; ++c) {
    uint8_t trail = byte_at(text, signs[c] + 1);
    if (trail == BRACKET_OPEN) ++depth;
    if (trail == BRACKET_CLOSE && --depth == 0) {
      bool after_mark = at >= piece.first + 2 && is_mark(text, at - 2, text.size(), REFERENCE_MARK);
      // A kanbun mark (［＃一］) is too short a note to tell the library's texts from others.
      NoteMeaning::What what = notes.read(text.substr(at + 4, signs[c] - (at + 4)), after_mark).what;
      return what != NoteMeaning::What::Unknown && what != NoteMeaning::What::Inline;
    }
  }
  return false;
}

}  // namespace

bool is_notation_text(TextFile& source) {
  const std::string& heading = sj("【テキスト中に現れる記号について】");
  const std::string& colophon = sj("底本：");
  const std::string& explained_ruby = sj("《》：");
  const std::string& explained_note = sj("［＃］：");
  const NotationNotes& notes = NotationNotes::shared();
  PieceReader reader(source);
  NotationPiece next;
  bool after_dashes = false, found = false;
  int lines = 0, colophon_line = -1;
  bool line_start = true;
  while (!found && reader.next(next)) {
    std::string_view piece = next.piece();
    if (line_start) {
      ++lines;
      if (lines <= 2 * LEGEND_HEAD_LINES) {
        found = (after_dashes && trimmed(piece) == heading) || piece.starts_with(explained_ruby) ||
                piece.starts_with(explained_note);
        after_dashes = is_dash_line(piece);
      }
      if (piece.starts_with(colophon)) colophon_line = lines;
    }
    line_start = piece.back() == '\n';
    for (size_t s = 0; s < next.signs.size() && !found; ++s) found = opens_library_note(notes, next, s);
  }
  found = found || (colophon_line > 0 && lines - colophon_line < COLOPHON_LAST_LINES);
  source.seek(0);
  return found;
}

TidiedSource tidy_notation(TextFile& source) {
  TidiedSource tidied;
  ScratchFile scratch(TIDIED_MEMORY_BYTES, static_cast<uint64_t>(std::max<int64_t>(source.size(), 0)));
  NotationFilter filter;
  filter.set_annotations(&tidied.annotations);
  reserve_annotations(tidied.annotations, source.size());
  PieceReader reader(source);
  NotationPiece piece;
  std::string out;
  // The plain text goes to the scratch file in runs of many lines, made in room taken once: a
  // run and the piece that ends it.
  constexpr size_t WRITE_RUN_BYTES = 64 * 1024;
  out.reserve(WRITE_RUN_BYTES + NOTATION_PIECE_BYTES);
  bool written = true;
  while (written && reader.next(piece, filter.takes_plain_lines())) {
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
