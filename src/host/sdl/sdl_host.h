// The window: shows the machine's frame scaled, turns keyboard, input-method and mouse events
// into what the machine's keyboard and mouse receive, sounds the beep, and reports the window
// being closed. A new window takes the largest whole scale at which it fits the display's usable
// area (or the one asked for); it can be resized (the frame then takes the largest whole scale
// that fits, centred on black) and switched to full screen with F11, where the frame fills the
// screen as far as its proportions let it (see fill_screen). The mouse wheel turns pages as the
// roll keys do; the title bar names the book being read.
//
// While the program polls or waits the host sleeps on the event queue until input comes or the
// screen can change: the clock's next second while the program watches it, the next blink phase
// while something blinks (see IdlePacing). Right after a key or a click its polls do not sleep
// until the frame they led to is shown.
//
// The frame is kept in a texture of 640 x 400: only the rectangle that changed is copied into
// it, and the graphics driver scales it into the window (nearest neighbour, or through a picture
// at a whole scale filtered down in full screen). Where no graphics processor draws (the driver
// would draw on the processor, as on a virtual display), the window's own surface takes only
// the cells that changed, each pixel widened into its square (host/sdl/frame_widening.h), and
// only the rectangles that hold them are shown again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/frame_renderer.h"
#include "host/render/idle_pacing.h"
#include "machine/machine.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace soran {

struct WindowOptions {
  int scale = 0;  // 640 x 400 times this; 0: the largest that fits the display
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
  FrameColour window_pixel(int x, int y);

 private:
  explicit SdlHost(const WindowOptions& options) : machine_(*this, DosServices::from_host()), screenshot_dir_(options.screenshot_dir) {
    renderer_.set_face(options.face);
  }
  bool make_renderer(std::string& error);
  std::optional<MousePoint> screen_point(int window_x, int window_y);
  void pump();   // asks the window system for events and handles them
  void drain();  // handles the events already queued
  // Sleeps until an event or `timeout_ms` (IdlePacing::UNTIL_INPUT: no limit), shortened to the
  // host's own next moment (blinking, sound, a screenshot); false when no event came.
  bool sleep_until_event(int64_t timeout_ms);
  int64_t own_next_moment_ms() const;
  bool present_if_changed();  // true when the frame changed
  // Copies the runs of the frame that changed into the texture (or the window's surface) and
  // shows the window's picture again.
  void present(const std::vector<FrameRect>& runs);
  void draw_picture();  // the window's whole picture into the renderer, not yet shown
  void present_on_surface(const std::vector<FrameRect>& runs, bool everything);
  FrameColour surface_pixel(int x, int y) const;
  SDL_Rect picture_rect(int output_width, int output_height) const;
  void update_text_input_area();
  void close_idle_audio();
  void take_screenshot_when_due(bool waiting_for_key);

  Machine machine_;
  FrameRenderer renderer_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* screen_ = nullptr;
  SDL_Texture* frame_texture_ = nullptr;   // the 640 x 400 frame
  SDL_Texture* scaled_texture_ = nullptr;  // the frame at a whole scale, for full screen
  int scaled_scale_ = 0;
  bool on_surface_ = false;  // drawn into the window's surface, not by a graphics driver
  SDL_Surface* frame_surface_ = nullptr;   // the frame's pixels, as a surface to blit from
  SDL_Surface* scaled_surface_ = nullptr;  // the frame at a whole scale, for full screen
  bool closed_ = false;
  IdlePacing pacing_;
  uint64_t last_pump_ms_ = 0;  // when the window system was last asked for events
  bool needs_full_present_ = true;  // the window lost its picture (shown, exposed, resized)
  std::vector<uint32_t> window_copy_;  // what window_pixel reads; empty until asked
  int window_copy_width_ = 0;
  int text_input_column_ = -1;
  int text_input_row_ = -1;
  uint32_t audio_device_ = 0;
  bool audio_unavailable_ = false;
  uint64_t last_beep_ms_ = 0;
  std::filesystem::path screenshot_dir_;
  bool screenshot_requested_ = false;
  int screenshot_number_ = 0;
  uint64_t last_input_ms_ = 0;  // when a key or click came in, or was last seen waiting
  // A mouse press held back in the queue until the program has read the click before it: since
  // when, and for how long at most (a program that never reads the button again loses nothing).
  uint64_t press_held_since_ms_ = 0;
  static constexpr uint64_t PRESS_HELD_MOST_MS = 250;
};

}  // namespace soran
