#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/render/png_writer.h"
#include "host/sdl/frame_placement.h"
#include "host/sdl/frame_widening.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/x11_errors.h"
#include "host/sdl/x11_title.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int MAX_SCALE = 16;
constexpr int BEEP_RATE = 48000;
constexpr int BEEP_FREQUENCY = 2000;  // the machine's buzzer sounds at about 2 kHz
constexpr int BEEP_MS = 100;
constexpr uint64_t AUDIO_CLOSE_AFTER_MS = 2000;
// How long the program must have had nothing to take before a screenshot shows where the keys
// and clicks before it led. Taking a key and acting on it may be a few polls apart (the reader
// reads the mouse buttons in between), but never this long.
constexpr uint64_t SCREENSHOT_SETTLE_MS = 250;

// The wall clock in milliseconds: the program's seconds are its seconds.
int64_t wall_ms() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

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

// Spans of the frame into the window's surface at `scale` from (picture.x, picture.y), when
// the surface has the frame's own layout. False for another layout.
bool widen_into_surface(const std::vector<FrameColour>& frame, const std::vector<FrameRect>& rects, int scale,
                        const SDL_Rect& picture, SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  if (f->BytesPerPixel != 4 || f->Rmask != 0xFF0000 || f->Gmask != 0x00FF00 || f->Bmask != 0x0000FF) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return true;
  const WidePicture wide{static_cast<uint32_t*>(surface->pixels), surface->pitch, surface->w, surface->h};
  widen_runs(frame, rects, scale, picture.x, picture.y, wide);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

// The smallest rectangle holding every run.
FrameRect bounds_of(const std::vector<FrameRect>& runs) {
  FrameRect all{FRAME_WIDTH, FRAME_HEIGHT, 0, 0};
  for (const FrameRect& r : runs) {
    all = FrameRect{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                    std::max(all.bottom, r.bottom)};
  }
  return all;
}

SDL_Rect sdl_rect(const FrameRect& r) { return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

std::unique_ptr<SdlHost> SdlHost::open(const WindowOptions& options, std::string& error) {
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  if (!choose_video_driver(error)) return nullptr;
  tolerate_events_to_gone_windows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = "no display to open the window on (" + sdl_error() + ")";
    return nullptr;
  }
  std::unique_ptr<SdlHost> host(new SdlHost(options));
  // Made hidden at the smallest size first, so that the display it lands on and the frame the
  // window system gives it can be asked before it takes its size.
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  host->window_ = SDL_CreateWindow(PROGRAM_NAME, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, FRAME_WIDTH,
                                   FRAME_HEIGHT, flags);
  if (host->window_ == nullptr) {
    error = "cannot open the window (" + sdl_error() + ")";
    return nullptr;
  }
  set_legacy_window_title(host->window_, PROGRAM_NAME);
  SDL_SetWindowMinimumSize(host->window_, FRAME_WIDTH, FRAME_HEIGHT);
  int scale = std::clamp(options.scale, 1, MAX_SCALE);
  if (options.scale == 0) {
    scale = 2;  // a display that does not tell its usable area
    SDL_Rect usable{};
    int display = SDL_GetWindowDisplayIndex(host->window_);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
      int top = 0, left = 0, bottom = 0, right = 0;
      if (SDL_GetWindowBordersSize(host->window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
      scale = std::min(MAX_SCALE, starting_scale(usable.w, usable.h, left + right, top + bottom));
    }
  }
  SDL_SetWindowSize(host->window_, FRAME_WIDTH * scale, FRAME_HEIGHT * scale);
  SDL_SetWindowPosition(host->window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(host->window_);
  if (!host->make_renderer(error)) return nullptr;
  SDL_StartTextInput();
  host->present_if_changed();
  return host;
}

// Whether the OpenGL driver behind the current context draws on the processor (Mesa's
// software rasterizers): a copy of the whole window at every frame then costs more than the
// lines that changed.
bool opengl_draws_on_processor() {
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const unsigned char* name = get_string(0x1F01);  // GL_RENDERER
  if (name == nullptr) return false;
  std::string renderer(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (renderer.find(soft) != std::string::npos) return true;
  }
  return false;
}

// Whether the machine has a graphics processor to draw with at all. On Linux every one shows
// as a node under /dev/dri; without one a graphics driver could only draw on the processor, and
// starting it (a compiler for its shaders among it) would cost memory for nothing.
bool has_graphics_processor() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return false;
#else
  return true;
#endif
}

bool SdlHost::make_renderer(std::string& error) {
  if (scaled_texture_ != nullptr) SDL_DestroyTexture(scaled_texture_);
  if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
  scaled_texture_ = frame_texture_ = nullptr;
  scaled_scale_ = 0;
  renderer_.invalidate();
  needs_full_present_ = true;
  if (on_surface_) return true;
  // A renderer asked for by name (SDL_RENDER_DRIVER) is tried even without a graphics processor.
  const bool try_driver = has_graphics_processor() || has_environment("SDL_RENDER_DRIVER");
  if (screen_ == nullptr && try_driver) screen_ = SDL_CreateRenderer(window_, -1, 0);
  SDL_RendererInfo info{};
  // A driver named by the person is used as it is, even one that draws on the processor.
  bool on_processor = screen_ == nullptr || SDL_GetRendererInfo(screen_, &info) != 0 ||
                      (!has_environment("SDL_RENDER_DRIVER") &&
                       ((info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
                        (std::string_view(info.name).starts_with("opengl") && opengl_draws_on_processor())));
  if (on_processor) {
    if (screen_ != nullptr) SDL_DestroyRenderer(screen_);
  if (scaled_surface_ != nullptr) SDL_FreeSurface(scaled_surface_);
  if (frame_surface_ != nullptr) SDL_FreeSurface(frame_surface_);
    screen_ = nullptr;
    on_surface_ = true;
    // The window system's own framebuffer (shared memory on X11), not a texture of a driver
    // that draws on the processor: showing a strip of lines then costs a copy of the strip.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    frame_surface_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<FrameColour*>(renderer_.pixels().data()),
                                                        FRAME_WIDTH, FRAME_HEIGHT, 32,
                                                        FRAME_WIDTH * static_cast<int>(sizeof(FrameColour)),
                                                        SDL_PIXELFORMAT_RGB888);
    if (frame_surface_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
      error = "cannot draw in the window (" + sdl_error() + ")";
      return false;
    }
    return true;
  }
  // The frame's own layout, 0xRRGGBB with the top byte unused.
  frame_texture_ = SDL_CreateTexture(screen_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, FRAME_WIDTH,
                                     FRAME_HEIGHT);
  if (frame_texture_ == nullptr) {
    error = "cannot draw in the window (" + sdl_error() + ")";
    return false;
  }
  SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(frame_texture_, SDL_BLENDMODE_NONE);
  return true;
}

SdlHost::~SdlHost() {
  if (audio_device_ != 0) SDL_CloseAudioDevice(audio_device_);
  if (scaled_texture_ != nullptr) SDL_DestroyTexture(scaled_texture_);
  if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
  if (screen_ != nullptr) SDL_DestroyRenderer(screen_);
  if (scaled_surface_ != nullptr) SDL_FreeSurface(scaled_surface_);
  if (frame_surface_ != nullptr) SDL_FreeSurface(frame_surface_);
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

// The window's picture read back from the graphics driver once, then pixel by pixel.
FrameColour SdlHost::window_pixel(int x, int y) {
  if (on_surface_) return surface_pixel(x, y);
  if (window_copy_.empty()) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(screen_, &w, &h);
    if (w <= 0 || h <= 0) return 0;
    draw_picture();
    window_copy_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    window_copy_width_ = w;
    if (SDL_RenderReadPixels(screen_, nullptr, SDL_PIXELFORMAT_ARGB8888, window_copy_.data(), w * 4) != 0) return 0;
  }
  int w = window_copy_width_;
  int h = static_cast<int>(window_copy_.size()) / std::max(w, 1);
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  return window_copy_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] & 0xFFFFFF;
}

// --- Events.

void SdlHost::handle(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT || event.type == SDL_MOUSEBUTTONDOWN ||
      event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL) {
    last_input_ms_ = SDL_GetTicks64();
    pacing_.input_came(wall_ms());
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
    case SDL_RENDER_DEVICE_RESET: {
      // The graphics driver lost the textures: new ones, and the whole frame into them.
      std::string error;
      if (!make_renderer(error)) std::fprintf(stderr, "soran: %s\n", error.c_str());
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
      needs_full_present_ = true;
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
  while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    // A press while the program has not read the one before, or the release of it, waits in
    // the queue (and what came after it with it), for a moment at most: two quick clicks are two
    // clicks, not one that the machine's button shows down once, or held down throughout.
    if (event.type == SDL_MOUSEBUTTONDOWN && (machine_.mouse.press_unseen() || machine_.mouse.release_unseen())) {
      const uint64_t now = SDL_GetTicks64();
      if (press_held_since_ms_ == 0) press_held_since_ms_ = now;
      if (now - press_held_since_ms_ < PRESS_HELD_MOST_MS) break;
    }
    press_held_since_ms_ = 0;
    SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    handle(event);
  }
}

// The host's own moments to wake for, in milliseconds from now: the next blink phase while
// something blinks, the sound device to close, a screenshot that is due.
int64_t SdlHost::own_next_moment_ms() const {
  int64_t next = IdlePacing::UNTIL_INPUT;
  auto sooner = [&](int64_t ms) { next = next == IdlePacing::UNTIL_INPUT ? ms : std::min(next, ms); };
  const int64_t ticks = static_cast<int64_t>(SDL_GetTicks64());
  if (renderer_.shows_blinking()) sooner(ms_to_next(ticks, BLINK_HALF_PERIOD_MS) + 1);
  if (audio_device_ != 0) sooner(std::max<int64_t>(1, static_cast<int64_t>(last_beep_ms_ + AUDIO_CLOSE_AFTER_MS) - ticks));
  if (screenshot_requested_) sooner(static_cast<int64_t>(SCREENSHOT_SETTLE_MS));
  return next;
}

bool SdlHost::sleep_until_event(int64_t timeout_ms) {
  int64_t own = own_next_moment_ms();
  if (own != IdlePacing::UNTIL_INPUT && (timeout_ms == IdlePacing::UNTIL_INPUT || own < timeout_ms)) timeout_ms = own;
  // The event is left in the queue, for drain() to take as it takes every other: a mouse press
  // it holds back stays held back.
  if (machine_.mouse.press_unseen() || machine_.mouse.release_unseen()) timeout_ms = std::min<int64_t>(timeout_ms == IdlePacing::UNTIL_INPUT ? 1 : timeout_ms, 1);
  int came = timeout_ms == IdlePacing::UNTIL_INPUT
                 ? SDL_WaitEvent(nullptr)
                 : SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(timeout_ms, 1 << 30)));
  if (!came) return false;
  drain();
  return true;
}

void SdlHost::idle(Machine& machine) {
  bool changed = present_if_changed();
  take_screenshot_when_due(false);
  close_idle_audio();
  int64_t sleep = pacing_.sleep_ms(wall_ms(), machine.polling_keyboard(), changed);
  // Input the program has yet to take (a click that came while it read the other button, a key
  // while it read a button) is taken round its loop: no sleep before that.
  if (machine.keyboard.has_key() || machine.mouse.press_unseen()) sleep = 0;
  if (sleep == 0) {
    // The program is still acting on input, or has yet to see the new second. The window
    // system is asked again at most once a millisecond: a round trip at every read of a mouse
    // button would stand between a key and its frame, but a button's release must come in
    // while the program waits for it.
    const uint64_t now = SDL_GetTicks64();
    if (now != last_pump_ms_) {
      last_pump_ms_ = now;
      pump();
    } else {
      drain();
    }
    return;
  }
  sleep_until_event(sleep);
}

void SdlHost::wait_for_key(Machine&) {
  pump();
  while (!closed_ && !machine_.keyboard.has_key()) {
    present_if_changed();
    take_screenshot_when_due(true);
    close_idle_audio();
    if (sleep_until_event(IdlePacing::UNTIL_INPUT)) return;
  }
}

DateTime SdlHost::now() {
  pacing_.clock_read(wall_ms());
  return local_date_time();
}

// --- The frame.

bool SdlHost::present_if_changed() {
  bool changed = renderer_.render(machine_, static_cast<int64_t>(SDL_GetTicks64()));
  if (needs_full_present_) {
    present({FrameRect{0, 0, FRAME_WIDTH, FRAME_HEIGHT}});
  } else if (changed) {
    present(renderer_.changed_runs());
  }
  update_text_input_area();
  return changed;
}

FrameColour SdlHost::surface_pixel(int x, int y) const {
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

// The runs of the frame into the window's surface, and only the rectangles that show them
// shown again; the whole window when `everything`. At a whole scale the spans of the bands that
// hold them are widened in place (SDL's blitter scales a surface of another layout, nearest
// neighbour), a wide one shown in lines of the window's whole width (shown_rects); in full
// screen between two whole scales the lines they span go at the next whole scale into a picture
// of their own, which is then filtered down to the screen.
void SdlHost::present_on_surface(const std::vector<FrameRect>& runs, bool everything) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_Rect picture = picture_rect(surface->w, surface->h);
  const ScreenFill fill = fill_screen(surface->w, surface->h);
  const FrameRect all = bounds_of(runs);
  int first = all.top, last = all.bottom;
  if (!full_screen() || fill.exact) {
    const int scale = picture.w / FRAME_WIDTH;
    const std::vector<FrameRect> spans = band_spans(runs);
    if (!widen_into_surface(renderer_.pixels(), spans, scale, picture, surface)) {
      for (const FrameRect& span : spans) {
        SDL_Rect from = sdl_rect(span);
        SDL_Rect to = sdl_rect(scaled_rect(span, scale, picture.x, picture.y));
        SDL_BlitScaled(frame_surface_, &from, surface, &to);
      }
    }
    if (everything) {
      SDL_UpdateWindowSurface(window_);
      return;
    }
    std::vector<SDL_Rect> shown;
    for (const FrameRect& r : shown_rects(spans, scale, picture.x, picture.y, surface->w, surface->h)) {
      shown.push_back(sdl_rect(r));
    }
    if (!shown.empty()) SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
    return;
  }
  if (scaled_scale_ != fill.whole_scale || scaled_surface_ == nullptr) {
    if (scaled_surface_ != nullptr) SDL_FreeSurface(scaled_surface_);
    scaled_surface_ = SDL_CreateRGBSurfaceWithFormat(0, FRAME_WIDTH * fill.whole_scale, FRAME_HEIGHT * fill.whole_scale,
                                                     32, surface->format->format);
    scaled_scale_ = fill.whole_scale;
    first = 0;
    last = FRAME_HEIGHT;
  }
  if (scaled_surface_ == nullptr || last <= first) return;
  SDL_Rect lines{0, first, FRAME_WIDTH, last - first};
  SDL_Rect at_scale{0, first * fill.whole_scale, FRAME_WIDTH * fill.whole_scale, (last - first) * fill.whole_scale};
  SDL_BlitScaled(frame_surface_, &lines, scaled_surface_, &at_scale);
  SDL_SoftStretchLinear(scaled_surface_, nullptr, surface, &picture);
  SDL_UpdateWindowSurfaceRects(window_, &picture, 1);
}

void SdlHost::present(const std::vector<FrameRect>& runs) {
  const bool everything = needs_full_present_;
  needs_full_present_ = false;
  window_copy_.clear();
  if (on_surface_) {
    present_on_surface(runs, everything);
    return;
  }
  // Only the rectangle that holds what changed goes into the texture.
  const FrameRect all = bounds_of(runs);
  if (all.right > all.left && all.bottom > all.top) {
    SDL_Rect changed = sdl_rect(all);
    const size_t first = static_cast<size_t>(all.top) * FRAME_WIDTH + static_cast<size_t>(all.left);
    const FrameColour* from = &renderer_.pixels()[first];
    SDL_UpdateTexture(frame_texture_, &changed, from, FRAME_WIDTH * static_cast<int>(sizeof(FrameColour)));
  }
  draw_picture();
  SDL_RenderPresent(screen_);
}

// Where the picture stands in an output of that size: a whole scale in a window, the largest
// picture of the frame's proportions in full screen.
SDL_Rect SdlHost::picture_rect(int output_width, int output_height) const {
  if (full_screen()) {
    ScreenFill f = fill_screen(output_width, output_height);
    return SDL_Rect{f.left, f.top, f.width, f.height};
  }
  FramePlacement p = place_frame(output_width, output_height);
  return SDL_Rect{p.left, p.top, FRAME_WIDTH * p.scale, FRAME_HEIGHT * p.scale};
}

void SdlHost::draw_picture() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(screen_, &w, &h);
  SDL_SetRenderTarget(screen_, nullptr);
  SDL_SetRenderDrawColor(screen_, 0, 0, 0, 255);
  SDL_RenderClear(screen_);
  SDL_Rect to = picture_rect(w, h);
  ScreenFill fill = fill_screen(w, h);
  if (!full_screen() || fill.exact) {
    SDL_RenderCopy(screen_, frame_texture_, nullptr, &to);
    return;
  }
  // Between two whole scales: sharp squares at the next one up, then filtered to the size.
  if (scaled_scale_ != fill.whole_scale) {
    if (scaled_texture_ != nullptr) SDL_DestroyTexture(scaled_texture_);
    scaled_texture_ = SDL_CreateTexture(screen_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                        FRAME_WIDTH * fill.whole_scale, FRAME_HEIGHT * fill.whole_scale);
    scaled_scale_ = fill.whole_scale;
    if (scaled_texture_ != nullptr) {
      SDL_SetTextureScaleMode(scaled_texture_, SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(scaled_texture_, SDL_BLENDMODE_NONE);
    }
  }
  if (scaled_texture_ == nullptr || SDL_SetRenderTarget(screen_, scaled_texture_) != 0) {
    SDL_RenderCopy(screen_, frame_texture_, nullptr, &to);  // a driver without such pictures: nearest
    return;
  }
  // Some drivers keep the viewport of the window's first size when the picture is made a target:
  // the whole picture, and on the way back the whole window.
  SDL_RenderSetViewport(screen_, nullptr);
  SDL_RenderCopy(screen_, frame_texture_, nullptr, nullptr);
  SDL_SetRenderTarget(screen_, nullptr);
  SDL_RenderSetViewport(screen_, nullptr);
  SDL_RenderCopy(screen_, scaled_texture_, nullptr, &to);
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
  const SDL_Rect picture = picture_rect(w, h);
  auto x = [&](int frame_x) { return picture.x + frame_x * picture.w / FRAME_WIDTH; };
  auto y = [&](int frame_y) { return picture.y + frame_y * picture.h / FRAME_HEIGHT; };
  SDL_Rect rect{x(c.column * 8), y(c.row * 16), x(c.column * 8 + 8) - x(c.column * 8), y(c.row * 16 + 16) - y(c.row * 16)};
  SDL_SetTextInputRect(&rect);
}

// --- The clock, the beep, standard output.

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
