// The host of the tests: no window, input from a script, a virtual clock, and helpers that read
// the screen the way a person would look at it.
//
// Input. The script is a queue of events (bytes, input-method text, editing keys, mouse
// buttons, pauses). Each time the program polls and finds nothing (`idle`), the host delivers
// the next event that is due; when none is due, the virtual clock moves on by `idle_step_ms`.
// When the program waits for a key (`wait_for_key`), the clock jumps straight to the next event.
//
// Checkpoints. When the script has run dry, the host calls the checkpoint callback:
//   - WaitForKey: the program waits for a key and no event is left;
//   - IdlePoll: the program keeps polling and `idle_checkpoint_ms` of virtual time have passed
//     since the script ran dry or since the last checkpoint.
// The callback may look at the screen, add events, or end the run. When a WaitForKey
// checkpoint adds nothing, the run ends too (`ran_dry()` then tells so), since nothing could
// ever wake the program. Ending the run makes the host behave as a closed window: the next
// poll or wait throws HostClosed.
//
// Screen positions in the helpers are the program's own: column 1..80 and row 1..rows for
// text, pixel (0, 0) at the top-left for the frame.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/font/font.h"
#include "machine/machine.h"

namespace soran {

class FrameRenderer;

enum class MouseButton : uint8_t { Left, Right };

enum class CheckpointReason : uint8_t { WaitForKey, IdlePoll };

class HeadlessHost final : public MachineHost {
 public:
  using Checkpoint = std::function<void(HeadlessHost&, CheckpointReason)>;

  HeadlessHost();
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  Machine& machine() { return machine_; }
  const Machine& machine() const { return machine_; }

  // --- The script. Each call appends one event and returns the host, so calls chain.
  HeadlessHost& type(std::string_view bytes);          // raw key bytes (Shift-JIS)
  HeadlessHost& type_text(std::string_view utf8);      // input-method text, sent as Shift-JIS
  HeadlessHost& press(EditKey key);                    // through the definitions in force
  HeadlessHost& mouse(MouseButton button, bool down);  // a button goes down or up
  HeadlessHost& click(MouseButton button);             // down and up between two polls
  // A click of `button` with the pointer in the middle of the cell at `column`, `row` (from 1).
  HeadlessHost& click_at(int column, int row, MouseButton button = MouseButton::Left);
  HeadlessHost& pause(int64_t ms);  // the next event waits `ms` of virtual time after this one
  HeadlessHost& at(int64_t ms);     // the next event is not due before virtual time `ms`
  bool script_empty() const { return script_.empty(); }

  void set_checkpoint(Checkpoint checkpoint) { checkpoint_ = std::move(checkpoint); }
  void end_run() { closed_ = true; }
  bool ran_dry() const { return ran_dry_; }

  // --- The virtual clock. Time 0 is `start`; it only moves while the program polls or waits.
  void set_start(const DateTime& start);
  int64_t elapsed_ms() const { return elapsed_ms_; }
  int64_t idle_step_ms = 10;
  int64_t idle_checkpoint_ms = 1000;
  // A program that polls on and on with no end in sight (a checkpoint that never ends the run)
  // is stopped here, so that a faulty test fails instead of hanging.
  int64_t virtual_time_limit_ms = 24 * 3600 * 1000;
  bool hit_time_limit() const { return hit_time_limit_; }

  // --- What the program did.
  int beeps() const { return beeps_; }
  const std::string& standard_output_bytes() const { return stdout_; }
  // What the program last handed to the clipboard (UTF-8); empty when it never did.
  const std::string& clipboard_text() const { return clipboard_; }
  // The title of the book the program last said it was reading (UTF-8); empty when none.
  const std::string& book_title() const { return book_title_; }

  // --- The screen.
  std::string row_text(int row) const;  // the row as UTF-8 (see row_text_utf8)
  std::string screen_text() const;      // every row, each ending in '\n'
  TextCell cell(int column, int row) const;
  uint8_t attr(int column, int row) const { return cell(column, row).attr; }
  uint16_t palette_entry(int entry) const { return machine_.plane.palette(entry); }
  // The frame as the window would show it at the present virtual time: a pixel as 0xRRGGBB,
  // or the whole frame written as a PNG file (false when it cannot be written).
  uint32_t pixel(int x, int y);
  bool save_png(const std::filesystem::path& path);
  // The face the frame draws the full-width characters in (gothic unless told).
  void set_face(FontFace face);

  // MachineHost.
  void idle(Machine& machine) override;
  void wait_for_key(Machine& machine) override;
  bool closed() const override { return closed_; }
  DateTime now() override;
  void beep() override { ++beeps_; }
  void standard_output(std::string_view bytes) override { stdout_.append(bytes); }
  void set_clipboard_text(std::string_view utf8) override { clipboard_ = std::string(utf8); }
  void set_book_title(std::string_view utf8) override { book_title_ = std::string(utf8); }

 private:
  enum class Kind : uint8_t { Bytes, Edit, MouseDown, MouseUp, Click, Pause, At };
  struct Event {
    Kind kind;
    std::string bytes;
    EditKey key = EditKey::Up;
    MouseButton button = MouseButton::Left;
    int64_t ms = 0;
    std::optional<MousePoint> point = std::nullopt;  // where the pointer is for a click; none keeps it
  };

  HeadlessHost& append(Event event);
  void settle_head();  // pauses and due times at the head of the script set `not_before_`
  bool dry() const;    // nothing left to deliver, now or later
  void deliver_head();
  void run_checkpoint(CheckpointReason reason);
  void check_time_limit();
  const FrameRenderer& rendered();

  Machine machine_;
  std::deque<Event> script_;
  int64_t not_before_ = 0;  // the head event is not due before this virtual time
  std::optional<int64_t> dry_since_;  // when the script ran dry or the last checkpoint ran
  Checkpoint checkpoint_;
  bool closed_ = false;
  bool ran_dry_ = false;
  bool hit_time_limit_ = false;
  DateTime start_;
  int64_t elapsed_ms_ = 0;
  int beeps_ = 0;
  std::string stdout_;
  std::string clipboard_;
  std::string book_title_;
  std::unique_ptr<FrameRenderer> renderer_;
};

// A row of text memory as UTF-8: full-width characters as themselves, the vertical forms as
// Unicode's vertical presentation forms (the horizontal mark where Unicode has none), the
// machine's single-byte graphic codes as box-drawing characters and arrows; a right half
// without its left half reads as a space. `row` is 0-based.
std::string row_text_utf8(const TextMemory& text, int row);

}  // namespace soran
