// The window: shows the machine's frame scaled by a whole factor, turns keyboard, input-method
// and mouse events into what the machine's keyboard and mouse receive, sounds the beep, and
// reports the window being closed. It can be resized (the frame then takes the largest whole
// scale that fits, centred on black) and switched to full screen with F11; the mouse wheel turns
// pages as the roll keys do; the title bar names the book being read. While the program polls
// or waits it sleeps on the event queue, so that an idle program costs almost no processor time;
// right after a key or a click its polls do not sleep until the frame they led to is shown.
//
// The frame goes straight into the window's own surface, nearest neighbour, and only the lines
// that changed are copied and shown again: a changed clock costs a strip of the window, not a
// whole picture, and no graphics driver is needed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/render/frame_renderer.h"
#include "machine/machine.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Surface;

namespace soran {

struct WindowOptions {
  int scale = 2;  // 640 x 400 times this; 2 gives 1280 x 800
  bool fullscreen = false;  // the whole screen, the frame at the largest whole scale that fits
  // With a folder, F12 writes the picture of the window there as soran-001.png, soran-002.png, ...
  // It is taken once the program has dealt with every key and button press given before it (it
  // waits for a key, or has polled a quarter of a second with nothing to take), so that it shows
  // the screen those keys led to.
  std::filesystem::path screenshot_dir;
  FontFace face = FontFace::Gothic;  // of the full-width characters, the page text and all
};

class SdlHost final : public MachineHost {
 public:
  // Opens the window. Returns null with a one-line reason in `error` when there is no display
  // or the window cannot be made.
  static std::unique_ptr<SdlHost> open(const WindowOptions& options, std::string& error);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  Machine& machine() { return machine_; }

  // MachineHost.
  void idle(Machine& machine) override;
  void wait_for_key(Machine& machine) override;
  bool closed() const override { return closed_; }
  DateTime now() override;
  void beep() override;
  void standard_output(std::string_view bytes) override;
  void set_clipboard_text(std::string_view utf8) override;
  void set_book_title(std::string_view utf8) override;

  // Full screen (the whole display, the frame at the largest whole scale that fits) or back to
  // the window it was; F11 switches.
  void switch_full_screen();
  bool full_screen() const;

  // Turns one event into machine input (public so that the event handling can be tested).
  void handle(const SDL_Event& event);
  uint32_t window_id() const;

  // What the window shows: its size and a pixel of it as 0xRRGGBB (black off the window).
  int window_width() const;
  int window_height() const;
  FrameColour window_pixel(int x, int y) const;

 private:
  explicit SdlHost(const WindowOptions& options) : machine_(*this, DosServices::from_host()), screenshot_dir_(options.screenshot_dir) {
    renderer_.set_face(options.face);
  }
  std::optional<MousePoint> screen_point(int window_x, int window_y);
  void pump();   // asks the window system for events and handles them
  void drain();  // handles the events already queued
  bool sleep_until_event(int timeout_ms);  // false when none came in time
  bool present_if_changed();  // true when the frame changed
  // Copies frame lines [first, last) to the window, scaled; the whole window when `everything`.
  void present(int first, int last, bool everything);
  void update_text_input_area();
  void close_idle_audio();
  void take_screenshot_when_due(bool waiting_for_key);

  Machine machine_;
  FrameRenderer renderer_;
  SDL_Window* window_ = nullptr;
  bool closed_ = false;
  int idle_sleep_ms_ = 5;
  bool needs_full_present_ = true;  // the window lost its picture (shown, exposed, resized)
  int text_input_column_ = -1;
  int text_input_row_ = -1;
  uint32_t audio_device_ = 0;
  bool audio_unavailable_ = false;
  uint64_t last_beep_ms_ = 0;
  std::filesystem::path screenshot_dir_;
  bool screenshot_requested_ = false;
  int screenshot_number_ = 0;
  uint64_t last_input_ms_ = 0;  // when a key or click came in, or was last seen waiting
  uint64_t input_came_ms_ = 0;  // when the last key or click came in
  bool answering_input_ = false;  // it came, and no frame has been shown since
};

}  // namespace soran
