/*
 * Runs a machine without a window: scripted input goes in through its keyboard and mouse, and text
 * or pixels are read back. The script calls queue events; idle and wait_for_key take them off one
 * at a time and move the virtual clock, which real time never drives. Pauses and due times are
 * folded into not_before_ by settle_head as soon as they reach the front, so the queue is either
 * empty or headed by an event to deliver. Once closed_ is set, neither call delivers anything or
 * moves the clock.
 */
#include "host/headless/headless_host.h"

#include <algorithm>
#include <chrono>

#include "host/font/glyph_map.h"
#include "host/render/frame_renderer.h"
#include "host/render/png_writer.h"
#include "text/sjis.h"
#include "text/system_text.h"
#include "text/utf8.h"

namespace soran {

namespace {

void append_single_byte(std::string& out, uint8_t code) {
  if (char32_t g = single_byte_graphic(code); g != 0 && code != 0x5C) {
    // 5Ch stays a backslash in text, so that paths read naturally; only its glyph is the yen.
    append_utf8(out, g);
  } else {
    out += sjis_to_utf8(std::string(1, static_cast<char>(code)));
  }
}

void append_full_width(std::string& out, uint16_t left_word) {
  // The low byte is the JIS row byte less 20h and the high byte the cell byte: word 2204h is JIS
  // 2422h, Shift-JIS 82A0h, the kana あ.
  JisCode jis{static_cast<uint8_t>((left_word & 0xFF) + 0x20), static_cast<uint8_t>(left_word >> 8)};
  SjisPair sjis = jis_to_sjis(jis);
  if (sjis.lead == VERTICAL_FORM_LEAD) {
    if (const VerticalForm* form = find_vertical_form(sjis.trail)) {
      append_utf8(out, form->vertical != 0 ? form->vertical : form->horizontal);
      return;
    }
  }
  const char bytes[2] = {static_cast<char>(sjis.lead), static_cast<char>(sjis.trail)};
  out += sjis_to_utf8(std::string_view(bytes, 2));
}

void set_button(Mouse& mouse, MouseButton button, bool down) {
  if (button == MouseButton::Left) {
    mouse.set_left(down);
  } else {
    mouse.set_right(down);
  }
}

bool is_right_half(uint16_t word) { return (word >> 8) >= 0x80; }

}  // namespace

std::string row_text_utf8(const TextMemory& text, int row) {
  std::string out;
  for (int column = 0; column < TEXT_COLUMNS; ++column) {
    uint16_t word = text.cell(column, row).code;
    if ((word >> 8) == 0) {
      append_single_byte(out, static_cast<uint8_t>(word));
    } else if (is_right_half(word)) {
      out += ' ';  // a right half whose left half is gone
    } else {
      append_full_width(out, word);
      // The right half belongs to the character just read.
      if (column + 1 < TEXT_COLUMNS && text.cell(column + 1, row).code == (word | 0x8000)) ++column;
    }
  }
  return out;
}

// The machine receives the host while the members declared after machine_ do not exist yet, so its
// constructor must not call back into the script or the clock.
HeadlessHost::HeadlessHost() : machine_(*this, DosServices::unmounted()), renderer_(std::make_unique<FrameRenderer>()) {}

// Defined here because the header only declares FrameRenderer, and unique_ptr needs the whole type
// to delete it.
HeadlessHost::~HeadlessHost() = default;

// --- The script.

HeadlessHost& HeadlessHost::append(Event event) {
  // Only an event that lands at the front is settled now; a pause further back starts counting
  // when it gets there, not when it was queued.
  bool was_empty = script_.empty();
  script_.push_back(std::move(event));
  dry_since_.reset();
  if (was_empty) settle_head();
  return *this;
}

HeadlessHost& HeadlessHost::type(std::string_view bytes) {
  return append(Event{Kind::Bytes, std::string(bytes)});
}

HeadlessHost& HeadlessHost::type_text(std::string_view utf8) {
  // As the input method of the window does: a character the machine has no code for is not
  // typed at all.
  std::string sjis;
  utf8_to_sjis(utf8, sjis, "");
  return type(sjis);
}

HeadlessHost& HeadlessHost::press(EditKey key) {
  Event e{Kind::Edit, {}};
  e.key = key;
  return append(std::move(e));
}

HeadlessHost& HeadlessHost::mouse(MouseButton button, bool down) {
  Event e{down ? Kind::MouseDown : Kind::MouseUp, {}};
  e.button = button;
  return append(std::move(e));
}

HeadlessHost& HeadlessHost::click(MouseButton button) {
  Event e{Kind::Click, {}};
  e.button = button;
  return append(std::move(e));
}

HeadlessHost& HeadlessHost::click_at(int column, int row, MouseButton button) {
  Event e{Kind::Click, {}};
  e.button = button;
  // The middle of a cell of 8 x 16 pixels: column 3, row 2 gives (20, 24).
  e.point = MousePoint{(column - 1) * 8 + 4, (row - 1) * 16 + 8};
  return append(std::move(e));
}

HeadlessHost& HeadlessHost::pause(int64_t ms) {
  Event e{Kind::Pause, {}};
  e.ms = ms;
  return append(std::move(e));
}

HeadlessHost& HeadlessHost::at(int64_t ms) {
  Event e{Kind::At, {}};
  e.ms = ms;
  return append(std::move(e));
}

// Keeping the later of two times means that neighbouring pauses overlap instead of adding up: 100
// ms and 200 ms queued at time 0 leave not_before_ at 200. A due time already past changes
// nothing.
void HeadlessHost::settle_head() {
  while (!script_.empty()) {
    const Event& head = script_.front();
    if (head.kind == Kind::Pause) {
      not_before_ = std::max(not_before_, elapsed_ms_ + head.ms);
    } else if (head.kind == Kind::At) {
      not_before_ = std::max(not_before_, head.ms);
    } else {
      return;
    }
    script_.pop_front();
  }
}

// An empty queue is not enough, since a pause at the end has left the queue while its time has yet
// to pass.
bool HeadlessHost::dry() const { return script_.empty() && elapsed_ms_ >= not_before_; }

void HeadlessHost::deliver_head() {
  Event e = std::move(script_.front());
  script_.pop_front();
  Keyboard& keyboard = machine_.keyboard;
  Mouse& mouse = machine_.mouse;
  switch (e.kind) {
    case Kind::Bytes:
      keyboard.type_bytes(e.bytes);
      break;
    case Kind::Edit:
      keyboard.press_edit_key(e.key);
      break;
    case Kind::MouseDown:
    case Kind::MouseUp:
      set_button(mouse, e.button, e.kind == Kind::MouseDown);
      break;
    case Kind::Click:
      if (e.point) mouse.set_position(e.point);
      set_button(mouse, e.button, true);
      set_button(mouse, e.button, false);
      break;
    case Kind::Pause:
    case Kind::At:
      break;  // settled before they reach the head
  }
  // Settling after the delivery makes a pause behind this event start at the time the event was
  // delivered.
  settle_head();
}

void HeadlessHost::run_checkpoint(CheckpointReason reason) {
  if (checkpoint_) checkpoint_(*this, reason);
  // Set after the callback, over the reset that append makes when the callback adds events, so the
  // next idle checkpoint is at least a full interval away.
  dry_since_ = elapsed_ms_;
}

void HeadlessHost::check_time_limit() {
  if (elapsed_ms_ > virtual_time_limit_ms) {
    hit_time_limit_ = true;
    closed_ = true;
  }
}

// --- MachineHost.

void HeadlessHost::idle(Machine&) {
  if (closed_) return;
  // A due event uses up this poll and leaves the clock alone, so events due together arrive on
  // successive polls at the same virtual time.
  if (!script_.empty() && elapsed_ms_ >= not_before_) {
    deliver_head();
    return;
  }
  elapsed_ms_ += idle_step_ms;
  check_time_limit();
  if (closed_ || !dry()) return;
  // The first dry poll only starts the interval; with the default 10 ms step and 1000 ms interval
  // the checkpoint comes 100 polls later.
  if (!dry_since_) dry_since_ = elapsed_ms_;
  if (elapsed_ms_ - *dry_since_ >= idle_checkpoint_ms) run_checkpoint(CheckpointReason::IdlePoll);
}

void HeadlessHost::wait_for_key(Machine&) {
  while (!closed_) {
    if (!script_.empty()) {
      // Nothing happens while the program waits, so time runs on to the next event.
      elapsed_ms_ = std::max(elapsed_ms_, not_before_);
      // The jump itself can pass the limit, and then the event stays undelivered in the queue.
      check_time_limit();
      if (!closed_) deliver_head();
      return;
    }
    // A pause at the end of the script is served out first, so the callback sees the time after
    // it.
    elapsed_ms_ = std::max(elapsed_ms_, not_before_);
    run_checkpoint(CheckpointReason::WaitForKey);
    // Events added by the callback are delivered on the next turn of the loop. A pause alone is
    // settled at once and leaves the script empty, so it counts as adding nothing.
    if (script_.empty() && !closed_) {
      ran_dry_ = true;
      closed_ = true;
    }
  }
}

// --- The virtual clock.

void HeadlessHost::set_start(const DateTime& start) { start_ = start; }

DateTime HeadlessHost::now() {
  using namespace std::chrono;
  sys_days day{year{start_.year} / month{static_cast<unsigned>(start_.month)} /
               std::chrono::day{static_cast<unsigned>(start_.day)}};
  // Start and elapsed time are added as one sum, so that carries run through to the date:
  // 23:59:59.50 plus 700 ms is 00:00:00.20 on the next day.
  sys_time<milliseconds> t = day + hours{start_.hour} + minutes{start_.minute} +
                             seconds{start_.second} + milliseconds{start_.centisecond * 10 + elapsed_ms_};
  sys_days today = floor<days>(t);
  year_month_day ymd{today};
  hh_mm_ss<milliseconds> time{t - today};
  DateTime d;
  d.year = static_cast<int>(ymd.year());
  d.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  d.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  // Counted from Sunday as 0.
  d.weekday = static_cast<int>(weekday{today}.c_encoding());
  d.hour = static_cast<int>(time.hours().count());
  d.minute = static_cast<int>(time.minutes().count());
  d.second = static_cast<int>(time.seconds().count());
  d.centisecond = static_cast<int>(time.subseconds().count() / 10);
  return d;
}

// --- The screen.

std::string HeadlessHost::row_text(int row) const { return row_text_utf8(machine_.text, row - 1); }

std::string HeadlessHost::screen_text() const {
  std::string out;
  for (int row = 0; row < machine_.text.rows(); ++row) {
    out += row_text_utf8(machine_.text, row);
    out += '\n';
  }
  return out;
}

// Each request renders again, so a pixel or picture matches the machine and the blink phase at the
// present virtual time.
const FrameRenderer& HeadlessHost::rendered() {
  renderer_->render(machine_, elapsed_ms_);
  return *renderer_;
}

uint32_t HeadlessHost::pixel(int x, int y) { return rendered().pixel(x, y); }

void HeadlessHost::set_face(FontFace face) { renderer_->set_face(face); }

bool HeadlessHost::save_png(const std::filesystem::path& path) {
  return write_png(path, rendered().pixels(), FRAME_WIDTH, FRAME_HEIGHT);
}

TextCell HeadlessHost::cell(int column, int row) const { return machine_.text.cell(column - 1, row - 1); }

}  // namespace soran
