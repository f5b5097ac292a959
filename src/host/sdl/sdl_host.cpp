#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/render/png_writer.h"
#include "host/sdl/frame_placement.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/x11_errors.h"
#include "host/sdl/x11_title.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int MAX_SCALE = 16;
constexpr int IDLE_SLEEP_MS = 5;
constexpr int LONGEST_IDLE_SLEEP_MS = 20;
constexpr int BEEP_RATE = 48000;
constexpr int BEEP_FREQUENCY = 2000;  // the machine's buzzer sounds at about 2 kHz
constexpr int BEEP_MS = 100;
constexpr uint64_t AUDIO_CLOSE_AFTER_MS = 2000;
// How long the program must have had nothing to take before a screenshot shows where the keys
// and clicks before it led. Taking a key and acting on it may be a few polls apart (the reader
// reads the mouse buttons in between), but never this long.
constexpr uint64_t SCREENSHOT_SETTLE_MS = 250;
// After a key or a click the program's polls do not nap until the frame it led to is shown: the
// reader reads both mouse buttons between taking a key and drawing the page, and a nap at each
// read would put 10 ms between the key and the page. A key that changes nothing ends this after
// so long.
constexpr uint64_t ANSWER_INPUT_MS = 50;

constexpr const char* PROGRAM_NAME = "そらん！";

std::string sdl_error() { return SDL_GetError(); }

// The title bar: the book being read and the program's name, or the name alone.
std::string window_title(std::string_view book_title) {
  if (book_title.empty()) return PROGRAM_NAME;
  return std::string(book_title) + " - " + PROGRAM_NAME;
}

bool has_environment(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != 0;
}

// Picks the window system to talk to. Without one, SDL would quietly fall back to drawing
// off the screen, so the absence of a display is told here.
bool choose_video_driver(std::string& error) {
  if (has_environment("SDL_VIDEODRIVER")) return true;  // the person chose
  if (has_environment("DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  } else if (has_environment("WAYLAND_DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  } else {
    error = "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  return true;
}

// The first `columns` window pixels of a frame line, each frame pixel `scale` times, in the
// frame's own layout. Scale 2, the default, gets a loop of its own that the compiler unrolls.
void widen_line(const FrameColour* in, uint32_t* out, int columns, int scale) {
  int whole = columns / scale;  // frame pixels that fit whole
  if (scale == 1) {
    std::memcpy(out, in, static_cast<size_t>(columns) * sizeof(uint32_t));
    return;
  }
  if (scale == 2) {
    for (int x = 0; x < whole; ++x) out[2 * x] = out[2 * x + 1] = in[x];
  } else {
    for (int x = 0; x < whole; ++x) std::fill_n(out + x * scale, scale, in[x]);
  }
  for (int x = whole * scale; x < columns; ++x) out[x] = in[x / scale];
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::open(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // The window system's own framebuffer (shared memory on X11): showing a strip of changed
  // lines then costs a copy of those lines, with no graphics driver busy behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!choose_video_driver(error)) return nullptr;
  tolerate_events_to_gone_windows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = "no display to open the window on (" + sdl_error() + ")";
    return nullptr;
  }
  std::unique_ptr<SdlHost> host(new SdlHost(options));
  int scale = std::clamp(options.scale, 1, MAX_SCALE);
  uint32_t flags = SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  host->window_ = SDL_CreateWindow(PROGRAM_NAME, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   FRAME_WIDTH * scale, FRAME_HEIGHT * scale, flags);
  if (host->window_ == nullptr) {
    error = "cannot open the window (" + sdl_error() + ")";
    return nullptr;
  }
  set_legacy_window_title(host->window_, PROGRAM_NAME);
  SDL_SetWindowMinimumSize(host->window_, FRAME_WIDTH, FRAME_HEIGHT);
  SDL_StartTextInput();
  host->present_if_changed();
  return host;
}

SdlHost::~SdlHost() {
  if (audio_device_ != 0) SDL_CloseAudioDevice(audio_device_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

uint32_t SdlHost::window_id() const { return SDL_GetWindowID(window_); }

int SdlHost::window_width() const {
  int w = 0;
  SDL_GetWindowSize(window_, &w, nullptr);
  return w;
}

int SdlHost::window_height() const {
  int h = 0;
  SDL_GetWindowSize(window_, nullptr, &h);
  return h;
}

FrameColour SdlHost::window_pixel(int x, int y) const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return 0;
  uint32_t value = 0;
  int bytes = surface->format->BytesPerPixel;
  std::memcpy(&value, static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch + x * bytes,
              static_cast<size_t>(bytes));
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return static_cast<FrameColour>(r << 16 | g << 8 | b);
}

// --- Events.

void SdlHost::handle(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT || event.type == SDL_MOUSEBUTTONDOWN ||
      event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL) {
    last_input_ms_ = SDL_GetTicks64();
    input_came_ms_ = last_input_ms_;
    answering_input_ = true;
  }
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      // Shown, exposed, resized, restored: the window needs its whole picture again.
      needs_full_present_ = true;
      text_input_column_ = -1;
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_F12 && !screenshot_dir_.empty()) {
        if (!event.key.repeat) screenshot_requested_ = true;
        break;
      }
      if (event.key.keysym.sym == SDLK_F11) {
        if (!event.key.repeat) switch_full_screen();
        break;
      }
      apply(key_action(event.key.keysym), machine_.keyboard);
      break;
    case SDL_TEXTINPUT:
      machine_.keyboard.type_bytes(text_input_bytes(event.text.text));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      machine_.mouse.set_position(screen_point(event.button.x, event.button.y));
      if (event.button.button == SDL_BUTTON_LEFT) machine_.mouse.set_left(down);
      if (event.button.button == SDL_BUTTON_RIGHT) machine_.mouse.set_right(down);
      break;
    }
    case SDL_MOUSEWHEEL: {
      WheelTurn turn = wheel_turn(event.wheel);
      for (int i = 0; i < turn.presses; ++i) machine_.keyboard.press_edit_key(turn.key);
      break;
    }
    default:
      break;
  }
}

// Where a place of the window lies on the machine's screen, as the frame is placed now; none off
// the frame.
std::optional<MousePoint> SdlHost::screen_point(int window_x, int window_y) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const auto [scale, left, top] = place_frame(w, h);
  int x = (window_x - left) / scale, y = (window_y - top) / scale;
  if (window_x < left || window_y < top || x >= FRAME_WIDTH || y >= FRAME_HEIGHT) return std::nullopt;
  return MousePoint{x, y};
}

void SdlHost::pump() {
  // One look at the window system, then everything it brought.
  SDL_PumpEvents();
  drain();
}

void SdlHost::drain() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

bool SdlHost::sleep_until_event(int timeout_ms) {
  SDL_Event event;
  if (!SDL_WaitEventTimeout(&event, timeout_ms)) return false;
  handle(event);
  drain();
  return true;
}

void SdlHost::idle(Machine&) {
  bool changed = present_if_changed();
  take_screenshot_when_due(false);
  close_idle_audio();
  if (answering_input_) {
    if (changed || SDL_GetTicks64() - input_came_ms_ >= ANSWER_INPUT_MS) {
      answering_input_ = false;
    } else {
      pump();  // the program is still acting on the input: no nap before its frame
      return;
    }
  }
  // Sleep a little, but wake at once for input. While nothing happens the naps grow longer:
  // input wakes the window anyway, and a program that only watches the clock needs no more.
  bool woke = sleep_until_event(idle_sleep_ms_);
  idle_sleep_ms_ = woke || changed ? IDLE_SLEEP_MS : std::min(idle_sleep_ms_ + 1, LONGEST_IDLE_SLEEP_MS);
}

void SdlHost::wait_for_key(Machine&) {
  idle_sleep_ms_ = IDLE_SLEEP_MS;
  pump();
  while (!closed_ && !machine_.keyboard.has_key()) {
    present_if_changed();
    take_screenshot_when_due(true);
    close_idle_audio();
    // Wake when the blinking turns, so that the cursor and blinking text keep their pace.
    auto into_phase = static_cast<int>(SDL_GetTicks64() % BLINK_HALF_PERIOD_MS);
    if (sleep_until_event(BLINK_HALF_PERIOD_MS - into_phase + 1)) return;
  }
}

// --- The frame.

bool SdlHost::present_if_changed() {
  bool changed = renderer_.render(machine_, static_cast<int64_t>(SDL_GetTicks64()));
  if (needs_full_present_) {
    present(0, FRAME_HEIGHT, true);
  } else if (changed) {
    present(renderer_.changed_first_line(), renderer_.changed_last_line(), false);
  }
  update_text_input_area();
  return changed;
}

void SdlHost::present(int first, int last, bool everything) {
  // The surface belongs to the window and changes with its size; ask for it every time.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  needs_full_present_ = false;
  const auto [scale, left, top] = place_frame(surface->w, surface->h);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));

  // Most window systems take the frame's own pixel layout; others get each colour mapped.
  bool same_layout = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
                     surface->format->Gmask == 0x00FF00 && surface->format->Bmask == 0x0000FF;
  FrameColour last_colour = 0;
  uint32_t last_mapped = SDL_MapRGB(surface->format, 0, 0, 0);
  auto map = [&](FrameColour c) {
    if (c != last_colour) {
      last_colour = c;
      last_mapped = SDL_MapRGB(surface->format, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                               static_cast<uint8_t>(c));
    }
    return last_mapped;
  };
  const std::vector<FrameColour>& frame = renderer_.pixels();
  int bytes = surface->format->BytesPerPixel;
  int columns = std::min(FRAME_WIDTH * scale, surface->w - left);  // window pixels per line
  for (int y = first; y < last; ++y) {
    const FrameColour* in = &frame[static_cast<size_t>(y) * FRAME_WIDTH];
    int out_y = top + y * scale;
    if (out_y >= surface->h) break;
    // One window line from the frame line, each pixel `scale` times; the other lines copy it.
    auto* first_line = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(out_y) * surface->pitch +
                       static_cast<ptrdiff_t>(left) * bytes;
    if (same_layout) {
      widen_line(in, reinterpret_cast<uint32_t*>(first_line), columns, scale);
    } else {
      for (int x = 0; x < columns; ++x) {
        uint32_t value = map(in[x / scale]);
        std::memcpy(first_line + static_cast<ptrdiff_t>(x) * bytes, &value, static_cast<size_t>(bytes));
      }
    }
    for (int repeat = 1; repeat < scale && out_y + repeat < surface->h; ++repeat) {
      std::memcpy(first_line + static_cast<ptrdiff_t>(repeat) * surface->pitch, first_line,
                  static_cast<size_t>(columns) * static_cast<size_t>(bytes));
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (everything) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_Rect band{left, top + first * scale, FRAME_WIDTH * scale, (last - first) * scale};
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  }
}

// The program has dealt with every key and button press given before the request when it waits
// for a key with none queued, or when it has polled for a moment and found nothing to take; the
// frame just presented is then the screen they led to. The file appears whole under its name
// (written aside, then renamed), and an earlier screenshot in the folder is never replaced.
void SdlHost::take_screenshot_when_due(bool waiting_for_key) {
  if (!screenshot_requested_) return;
  const uint64_t now = SDL_GetTicks64();
  if (machine_.keyboard.has_key() || (!waiting_for_key && machine_.mouse.press_unseen())) {
    last_input_ms_ = now;
    return;
  }
  if (!waiting_for_key && now - last_input_ms_ < SCREENSHOT_SETTLE_MS) return;
  screenshot_requested_ = false;
  std::error_code ec;
  std::filesystem::path path;
  do {
    char name[32];
    std::snprintf(name, sizeof name, "soran-%03d.png", ++screenshot_number_);
    path = screenshot_dir_ / name;
  } while (std::filesystem::exists(path, ec));
  std::filesystem::path aside = path;
  aside += ".part";
  if (!write_png(aside, renderer_.pixels(), FRAME_WIDTH, FRAME_HEIGHT)) {
    std::fprintf(stderr, "soran: cannot write the screenshot %s\n", path.c_str());
    return;
  }
  std::filesystem::rename(aside, path, ec);
  if (ec) {
    std::filesystem::remove(aside, ec);
    std::fprintf(stderr, "soran: cannot write the screenshot %s\n", path.c_str());
  }
}

// The input method shows what is being composed next to the text cursor.
void SdlHost::update_text_input_area() {
  const HardwareCursor& c = machine_.cursor;
  if (c.column == text_input_column_ && c.row == text_input_row_) return;
  text_input_column_ = c.column;
  text_input_row_ = c.row;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const auto [scale, left, top] = place_frame(w, h);
  SDL_Rect rect{left + c.column * 8 * scale, top + c.row * 16 * scale, 8 * scale, 16 * scale};
  SDL_SetTextInputRect(&rect);
}

// --- The clock, the beep, standard output.

DateTime SdlHost::now() {
  return local_date_time();
}

void SdlHost::beep() {
  if (audio_unavailable_) return;
  if (audio_device_ == 0) {
    // Sound is a nicety: without a sound device the program goes on in silence, and quietly.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audio_unavailable_ = true;
      return;
    }
    // Asked for the default device of a machine without a sound card, the sound library prints
    // its complaints on standard error; where none is listed, none is asked for. (A count of -1
    // says only that the driver cannot list its devices: then the default one is tried.)
    if (SDL_GetNumAudioDevices(0) == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audio_unavailable_ = true;
      return;
    }
    SDL_AudioSpec want{};
    want.freq = BEEP_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio_device_ == 0) {
      audio_unavailable_ = true;
      return;
    }
  }
  // Beeps in quick succession sound as one rather than queueing up.
  constexpr uint32_t beep_bytes = BEEP_RATE * BEEP_MS / 1000 * sizeof(int16_t);
  if (SDL_GetQueuedAudioSize(audio_device_) < beep_bytes) {
    std::vector<int16_t> samples(BEEP_RATE * BEEP_MS / 1000);
    constexpr int half_wave = BEEP_RATE / BEEP_FREQUENCY / 2;
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / half_wave) % 2 ? 3000 : -3000;
    SDL_QueueAudio(audio_device_, samples.data(), static_cast<uint32_t>(samples.size() * sizeof(int16_t)));
  }
  SDL_PauseAudioDevice(audio_device_, 0);
  last_beep_ms_ = SDL_GetTicks64();
}

// An open sound device keeps a thread busy; close it once the beeps are over.
void SdlHost::close_idle_audio() {
  if (audio_device_ == 0 || SDL_GetQueuedAudioSize(audio_device_) > 0) return;
  if (SDL_GetTicks64() - last_beep_ms_ < AUDIO_CLOSE_AFTER_MS) return;
  SDL_CloseAudioDevice(audio_device_);
  audio_device_ = 0;
}

void SdlHost::standard_output(std::string_view bytes) {
  // The program writes Shift-JIS; the terminal reads UTF-8.
  std::string text = sjis_to_utf8(bytes);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The window owns the clipboard from now on and hands the text to whoever asks, while it
// handles its events. Copying is a nicety beside what the program keeps: a clipboard that
// refuses the text changes nothing else.
void SdlHost::set_clipboard_text(std::string_view utf8) {
  SDL_SetClipboardText(std::string(utf8).c_str());
}

void SdlHost::set_book_title(std::string_view utf8) {
  std::string title = window_title(utf8);
  SDL_SetWindowTitle(window_, title.c_str());
  set_legacy_window_title(window_, title);
}

// --- Full screen.

bool SdlHost::full_screen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlHost::switch_full_screen() {
  // A window system that refuses leaves the window as it was; the program goes on either way.
  SDL_SetWindowFullscreen(window_, full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  needs_full_present_ = true;
}

}  // namespace soran
