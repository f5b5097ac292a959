// What the tidying of a text of the public-domain library's convention learns of the text beside
// its plain characters, for the composer and the page: readings, emphasis marks and side lines,
// external characters, headings and lines set to the foot of the column. The filter finds them
// as byte spans of the tidied text it writes; the composer turns the spans into places on the
// pages of the book.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace soran {

enum class AnnotationKind : uint8_t {
  Ruby,               // `text` is the reading (Shift-JIS) of the base span
  Emphasis,           // a mark beside each character of the span; `style` says which mark
  SideLine,           // a line beside the span; `style` says which line
  ExternalCharacter,  // the span is the 〓 set for a character CP932 lacks; `code` names it
  Heading,            // the span is a heading; `style` is its level; `text` its text
  RaiseFromFoot,      // the span (the tail of a line) ends `style` characters above the foot
};

// Marks beside characters (AnnotationKind::Emphasis).
enum class EmphasisMark : uint8_t {
  Sesame,        // 傍点 (﹅)
  WhiteSesame,   // 白ゴマ傍点
  Dot,           // 丸傍点 (●)
  WhiteDot,      // 白丸傍点
  BlackTriangle, // 黒三角傍点
  DoubleCircle,  // 二重丸傍点
  Bullseye,      // 蛇の目傍点
  Cross,         // ばつ傍点
  WhiteTriangle, // 白三角傍点
};

// Lines beside characters (AnnotationKind::SideLine).
enum class SideLineStyle : uint8_t { Solid, Double, Chain, Dashed, Dotted, Wavy };

// Heading levels (AnnotationKind::Heading).
enum class HeadingLevel : uint8_t { Large = 1, Medium = 2, Small = 3 };

// An annotation of a text. A text dense with readings has one every few characters, so an
// annotation is kept small: its text (a reading, a heading) lies in the pool of the
// TextAnnotations that holds it, where TextAnnotations::text finds it.
struct TextAnnotation {
  uint64_t begin = 0;  // the span, as byte offsets in the tidied text: first byte ...
  uint64_t end = 0;    // ... and one past the last; a span never crosses a line end
  uint32_t code = 0;   // ExternalCharacter: JIS X 0213 plane << 16 | row << 8 | cell
  AnnotationKind kind = AnnotationKind::Ruby;
  uint8_t style = 0;   // the mark, the line, the heading level or the characters above the foot
  uint16_t text_size = 0;  // Ruby: the reading; Heading: the heading's text (Shift-JIS) ...
  uint32_t text_at = 0;    // ... at this offset of the pool
};

// Annotations of a text in the order of their `begin`, and the pool of their texts.
class TextAnnotations {
 public:
  // The longest text an annotation keeps.
  static constexpr size_t MAX_TEXT_BYTES = UINT16_MAX;

  TextAnnotations() = default;
  TextAnnotations(TextAnnotations&&) = default;
  TextAnnotations& operator=(TextAnnotations&&) = default;
  TextAnnotations(const TextAnnotations& other) : items_(other.items_) {
    if (other.text_bytes_ > 0) {
      grow_texts(other.text_bytes_);
      std::memcpy(texts_.get(), other.texts_.get(), other.text_bytes_);
      text_bytes_ = other.text_bytes_;
    }
  }
  TextAnnotations& operator=(const TextAnnotations& other) {
    if (this != &other) *this = TextAnnotations(other);
    return *this;
  }
  // Annotations made one by one (tests, small texts): each with its text.
  struct Made {
    TextAnnotation annotation;
    std::string text;
  };
  TextAnnotations(std::initializer_list<Made> made) {
    for (const Made& m : made) add(m.annotation, m.text);
  }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const TextAnnotation* data() const { return items_.data(); }
  TextAnnotation* data() { return items_.data(); }
  const TextAnnotation* begin() const { return items_.data(); }
  const TextAnnotation* end() const { return items_.data() + items_.size(); }
  TextAnnotation* begin() { return items_.data(); }
  TextAnnotation* end() { return items_.data() + items_.size(); }
  const TextAnnotation& operator[](size_t i) const { return items_[i]; }
  TextAnnotation& operator[](size_t i) { return items_[i]; }
  const TextAnnotation& back() const { return items_.back(); }
  operator std::span<const TextAnnotation>() const { return items_; }

  // The bytes of the texts in the pool.
  size_t text_bytes() const { return text_bytes_; }
  // Room for `count` annotations and `text_bytes` of their texts.
  void reserve(size_t count, size_t text_bytes = 0) {
    items_.reserve(count);
    if (text_bytes > text_room_) grow_texts(text_bytes);
  }
  void clear() {
    items_.clear();
    text_bytes_ = 0;
  }

  // A new annotation at the end, or before the annotation at `index`, all of it zero.
  TextAnnotation& emplace_back() { return items_.emplace_back(); }
  TextAnnotation& emplace_at(size_t index) { return *items_.emplace(items_.begin() + static_cast<std::ptrdiff_t>(index)); }
  TextAnnotation& add(const Made& made) { return add(made.annotation, made.text); }
  // `annotation` at the end, with `text`.
  TextAnnotation& add(const TextAnnotation& annotation, std::string_view text = {}) {
    TextAnnotation& added = items_.emplace_back(annotation);
    set_text(added, text);
    return added;
  }

  // The text of one of these annotations.
  std::string_view text(const TextAnnotation& annotation) const {
    return std::string_view(texts_.get() + annotation.text_at, annotation.text_size);
  }
  // `text` for one of these annotations, cut to MAX_TEXT_BYTES (the caller cuts it at a
  // character). Made in place where it is called: a text dense with readings sets one every few
  // characters, and a copy into room of its own takes fewer steps than a string's append.
  [[gnu::always_inline]] void set_text(TextAnnotation& annotation, std::string_view text) {
    size_t size = std::min(text.size(), MAX_TEXT_BYTES);
    if (text_bytes_ + size > UINT32_MAX) size = 0;  // the pool is full: the text goes
    if (text_bytes_ + size > text_room_) [[unlikely]] grow_texts(text_bytes_ + size);
    annotation.text_at = static_cast<uint32_t>(text_bytes_);
    annotation.text_size = static_cast<uint16_t>(size);
    if (size > 0) std::memcpy(texts_.get() + text_bytes_, text.data(), size);
    text_bytes_ += size;
  }

 private:
  // Room for at least `bytes` of texts, the pool at least doubled.
  void grow_texts(size_t bytes) {
    size_t room = std::max(bytes, 2 * text_room_);
    std::unique_ptr<char[]> grown(new char[room]);
    if (text_bytes_ > 0) std::memcpy(grown.get(), texts_.get(), text_bytes_);
    texts_ = std::move(grown);
    text_room_ = room;
  }

  std::vector<TextAnnotation> items_;
  // The texts one after another, in room that grows by doubling; what lies past text_bytes_ is
  // not cleared.
  std::unique_ptr<char[]> texts_;
  size_t text_bytes_ = 0;
  size_t text_room_ = 0;
};

// An annotation as the composer placed it: one part of it on one column of one page. A span
// that the composer split across columns or pages gives one part for each; a reading's share of
// the part is in `text` (the whole reading when the span was not split).
struct PlacedAnnotation {
  AnnotationKind kind = AnnotationKind::Ruby;
  uint8_t style = 0;
  uint32_t code = 0;
  int page = 1;        // the book's page, from 1
  int slot = 0;        // the column's slot on the page (COLUMN_SLOTS of book/page_grid.h)
  int first_row = 0;   // the rows of the part in that column, 0 to HANG_ROW
  int last_row = 0;
  std::string text;
};

using PlacedAnnotations = std::vector<PlacedAnnotation>;

}  // namespace soran
