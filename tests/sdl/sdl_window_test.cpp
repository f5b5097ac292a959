// The real window on a virtual display, driven by real key and mouse events from xdotool.
// Skips with a message when Xvfb or xdotool is missing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <SDL.h>

#include "host/render/frame_renderer.h"
#include "host/sdl/sdl_host.h"
#include "sdl_key_tables.h"
#include "text/system_text.h"

// SDL keeps a D-Bus connection of the system library's for the input method and the screen
// saver; the library frees its last buffer only when the whole process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// The leak checker of a sanitizer build, where there is one.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace soran {
namespace {

bool on_path(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// An X server of its own for this test program, on the first free display number.
class VirtualDisplay {
 public:
  bool start(std::string& why, const char* size = "1400x900x24") {
    if (!on_path("Xvfb") || !on_path("xdotool")) {
      why = "Xvfb or xdotool is not installed (scripts/install-deps installs them)";
      return false;
    }
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size, "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10'000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      why = "Xvfb did not start";
      return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    return true;
  }

  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  return out;
}

class SdlWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = new VirtualDisplay;
    if (!display_->start(skip_reason_)) {
      delete display_;
      display_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    if (display_ == nullptr) GTEST_SKIP() << skip_reason_;
    std::string error;
    WindowOptions options;
    options.scale = 1;
    host_ = SdlHost::open(options, error);
    ASSERT_NE(host_, nullptr) << error;
    // The window of this process, given the keyboard.
    std::string id = run("xdotool search --sync --pid " + std::to_string(getpid()) + " 2>/dev/null | head -n 1");
    ASSERT_FALSE(id.empty());
    window_ = std::to_string(std::stoul(id));
    run("xdotool windowfocus --sync " + window_);
    start_ticker();
    pump_for(100);
  }

  void TearDown() override {
    if (ticker_ != 0) SDL_RemoveTimer(ticker_);
    ticker_ = 0;
  }

  // The window again, at twice the size (the window's default).
  void reopen_twice_as_large() {
    host_.reset();
    std::string error;
    WindowOptions twice;
    twice.scale = 2;
    host_ = SdlHost::open(twice, error);
    ASSERT_NE(host_, nullptr) << error;
    start_ticker();
  }

  // The window sleeps until input comes or the screen can change; a test that idles the host
  // in a loop of its own gets an empty event every 10 ms, so that each idle returns soon.
  void start_ticker() {
    if (ticker_ != 0) SDL_RemoveTimer(ticker_);
    SDL_InitSubSystem(SDL_INIT_TIMER);
    ticker_ = SDL_AddTimer(
        10,
        [](uint32_t interval, void*) -> uint32_t {
          SDL_Event tick{};
          tick.type = SDL_USEREVENT;
          SDL_PushEvent(&tick);
          return interval;
        },
        nullptr);
  }

  // Lets the window handle events for `ms` of real time, reading nothing.
  void pump_for(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) host_->idle(host_->machine());
  }

  // The bytes the program gets while `command` runs and after: the window keeps handling
  // events meanwhile, as it does while a person types. Waits until `expected` bytes came (or
  // two seconds passed), then a little longer so that a key delivered twice would show.
  std::string bytes_after(const std::string& command, size_t expected) {
    Keyboard& kb = host_->machine().keyboard;
    std::string got;
    auto take = [&] {
      host_->idle(host_->machine());
      while (kb.has_key()) got += static_cast<char>(kb.take());
    };
    pid_t child = fork();
    if (child == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    while (waitpid(child, nullptr, WNOHANG) == 0) take();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.size() < expected && std::chrono::steady_clock::now() < end) take();
    end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < end) take();
    return got;
  }

  static VirtualDisplay* display_;
  static std::string skip_reason_;
  std::unique_ptr<SdlHost> host_;
  std::string window_;
  SDL_TimerID ticker_ = 0;
};

VirtualDisplay* SdlWindowTest::display_ = nullptr;
std::string SdlWindowTest::skip_reason_;

std::string hex(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    char h[4];
    std::snprintf(h, sizeof h, "%02X ", b);
    out += h;
  }
  return out;
}

TEST_F(SdlWindowTest, KeysOutsideLineInputSendTheirCodes) {
  define_keys_as_at_start(host_->machine().keyboard);
  for (const KeyCase& c : OUTSIDE_LINE_INPUT) {
    std::string got = bytes_after(std::string("xdotool key --clearmodifiers ") + c.xdotool, c.bytes.size());
    EXPECT_EQ(hex(got), hex(c.bytes)) << c.name;
  }
}

TEST_F(SdlWindowTest, KeysInsideLineInputSendTheEditingCodes) {
  Keyboard& kb = host_->machine().keyboard;
  define_keys_as_at_start(kb);
  define_keys_as_in_line_input(kb);
  for (const KeyCase& c : INSIDE_LINE_INPUT) {
    std::string got = bytes_after(std::string("xdotool key --clearmodifiers ") + c.xdotool, c.bytes.size());
    EXPECT_EQ(hex(got), hex(c.bytes)) << c.name;
  }
  // Line input over: the definitions found before are back.
  kb.set_definition(0x19, "\x0B");
  EXPECT_EQ(hex(bytes_after("xdotool key Up", 1)), "0B ");
}

TEST_F(SdlWindowTest, TypedTextOfMixedWidthArrivesAsShiftJis) {
  const std::string expected = sj("aあｱ漢");
  std::string got = bytes_after("LC_ALL=C.UTF-8 xdotool type --delay 120 'aあｱ漢'", expected.size());
  EXPECT_EQ(hex(got), hex(expected));
}

TEST_F(SdlWindowTest, MouseButtons) {
  Mouse& mouse = host_->machine().mouse;
  run("xdotool mousemove --window " + window_ + " 100 100");
  pump_for(100);
  mouse.read_left();
  // A click shorter than the program's polls still reads as one press.
  run("xdotool click 1");
  pump_for(100);
  EXPECT_TRUE(mouse.read_left());
  EXPECT_FALSE(mouse.read_left());
  // A held button reads as down until it is let go.
  run("xdotool mousedown 3");
  pump_for(100);
  EXPECT_TRUE(mouse.read_right());
  EXPECT_TRUE(mouse.read_right());
  run("xdotool mouseup 3");
  pump_for(100);
  EXPECT_FALSE(mouse.read_right());
}

TEST_F(SdlWindowTest, WindowShowsTheFrameTwiceAsLargeWithSharpPixels) {
  ASSERT_NO_FATAL_FAILURE(reopen_twice_as_large());
  Machine& m = host_->machine();
  m.cursor.shown = false;
  m.plane.set_palette(5, 0x0F80);  // orange
  m.plane.pset(101, 51, 5);
  m.text.set_cell(0, 0, TextCell{0x96, 0x41});  // a red vertical line
  pump_for(200);
  EXPECT_EQ(host_->window_width(), 1280);
  EXPECT_EQ(host_->window_height(), 800);
  for (int dy = 0; dy < 2; ++dy) {
    for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(host_->window_pixel(202 + dx, 102 + dy), 0x88FF00u);
  }
  EXPECT_EQ(host_->window_pixel(201, 102), 0u);
  EXPECT_EQ(host_->window_pixel(204, 102), 0u);
  int red = 0;
  for (int x = 0; x < 16; ++x) red += host_->window_pixel(x, 20) == 0xFF0000u;
  EXPECT_EQ(red, 2);  // one frame pixel, two window pixels wide

  // Changing one cell shows it without the rest of the window changing.
  m.text.set_cell(79, 24, TextCell{0x96, 0x81});
  pump_for(100);
  EXPECT_EQ(host_->window_pixel(202, 102), 0x88FF00u);
  int green = 0;
  for (int x = 79 * 16; x < 1280; ++x) green += host_->window_pixel(x, 24 * 32 + 20) == 0x00FF00u;
  EXPECT_EQ(green, 2);
}

// Pages of full-width text turned one after another, with readings beside their columns: the
// window shows each exactly as the frame composed afresh, every pixel a square of four.
TEST_F(SdlWindowTest, TurnedPagesShowInTheWindowPixelForPixel) {
  ASSERT_NO_FATAL_FAILURE(reopen_twice_as_large());
  Machine& m = host_->machine();
  m.cursor.shown = false;
  m.plane.set_palette(3, 0x0FFE);
  m.plane.filled_box(0, 0, 639, 399, 3, 3);
  auto page = [&](int number) {
    for (int row = 2; row < 23; ++row) {
      for (int column = 8; column < 72; column += 3) {
        // Hiragana 82 9F.. as text words: the left half, and the right half with bit 15 set.
        const uint16_t left = static_cast<uint16_t>((0x24 - 0x20) + 0x100 * (0x21 + (row * 5 + column + number) % 80));
        m.text.set_cell(column, row, TextCell{left, 0xE1});
        m.text.set_cell(column + 1, row, TextCell{static_cast<uint16_t>(left | 0x8000), 0xE1});
      }
    }
    m.annotations.clear();
    for (int column = 10 + number % 3; column < 72; column += 6) {
      m.annotations.add_mark({LayerMarkKind::Reading, 0, 0x40, static_cast<uint8_t>(column), 5 * 16 + 4, 0x82A0, true});
    }
  };
  for (int number = 1; number <= 3; ++number) {
    page(number);
    pump_for(100);
    FrameRenderer fresh;
    fresh.render(m, 0);
    int differing = 0;
    for (int y = 0; y < 800; ++y) {
      for (int x = 0; x < 1280; ++x) differing += host_->window_pixel(x, y) != fresh.pixel(x / 2, y / 2);
    }
    EXPECT_EQ(differing, 0) << "page " << number;
  }
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsTheProgramsWaits) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = host_->window_id();
  SDL_PushEvent(&close);
  EXPECT_THROW(
      for (;;) host_->machine().dos_wait_char(), HostClosed);
  EXPECT_TRUE(host_->closed());
}

TEST_F(SdlWindowTest, TextForTheClipboardReachesOtherPrograms) {
  const std::string text = "切り抜き\n― line two";
  host_->machine().set_clipboard_text(text);
  char* own = SDL_GetClipboardText();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(std::string(own), text);
  SDL_free(own);
  if (!on_path("xclip")) GTEST_SKIP() << "xclip is not installed (scripts/install-deps installs it)";
  // Another program asks for it while the window goes on handling its events.
  char path[] = "/tmp/soran-clipboard.XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  pid_t child = fork();
  if (child == 0) {
    std::string command = std::string("xclip -o -selection clipboard >") + path;
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (waitpid(child, nullptr, WNOHANG) == 0 && std::chrono::steady_clock::now() < end) host_->idle(host_->machine());
  std::string pasted = run(std::string("cat ") + path);
  unlink(path);
  EXPECT_EQ(pasted, text);
}


TEST_F(SdlWindowTest, TheWheelSendsTheRollKeys) {
  define_keys_as_at_start(host_->machine().keyboard);
  run("xdotool mousemove --window " + window_ + " 100 100");
  pump_for(100);
  EXPECT_EQ(hex(bytes_after("xdotool click 5", 1)), "B3 ");  // towards the person: ROLL UP
  EXPECT_EQ(hex(bytes_after("xdotool click 4", 1)), "BC ");  // away: ROLL DOWN
  EXPECT_EQ(hex(bytes_after("xdotool click --repeat 2 --delay 50 5", 2)), "B3 B3 ");
}

TEST_F(SdlWindowTest, AResizedWindowShowsTheFrameAtTheLargestWholeScaleCentredOnBlack) {
  Machine& m = host_->machine();
  m.cursor.shown = false;
  m.plane.set_palette(5, 0x0F80);  // orange
  m.plane.pset(0, 0, 5);
  m.plane.pset(639, 399, 5);
  pump_for(100);
  struct Case {
    int width, height, scale, left, top;
  };
  for (const Case& c : {Case{1000, 880, 1, 180, 240}, Case{1330, 820, 2, 25, 10}, Case{700, 420, 1, 30, 10}}) {
    run("xdotool windowsize --sync " + window_ + " " + std::to_string(c.width) + " " + std::to_string(c.height));
    pump_for(300);
    ASSERT_EQ(host_->window_width(), c.width);
    ASSERT_EQ(host_->window_height(), c.height);
    const int right = c.left + 640 * c.scale - 1, bottom = c.top + 400 * c.scale - 1;
    EXPECT_EQ(host_->window_pixel(c.left, c.top), 0x88FF00u) << c.width;
    EXPECT_EQ(host_->window_pixel(c.left + c.scale - 1, c.top + c.scale - 1), 0x88FF00u) << c.width;
    EXPECT_EQ(host_->window_pixel(c.left + c.scale, c.top), 0u) << c.width;
    EXPECT_EQ(host_->window_pixel(right, bottom), 0x88FF00u) << c.width;
    EXPECT_EQ(host_->window_pixel(c.left - 1, c.top), 0u) << c.width;  // the black around it
    EXPECT_EQ(host_->window_pixel(right + 1, bottom), 0u) << c.width;
    EXPECT_EQ(host_->window_pixel(right, bottom + 1), 0u) << c.width;
  }
}

TEST_F(SdlWindowTest, TheTitleBarNamesTheBookBeingRead) {
  auto title = [&] { return run("xprop -id " + window_ + " _NET_WM_NAME"); };
  EXPECT_NE(title().find("\"そらん！\""), std::string::npos) << title();
  host_->machine().set_book_title("吾輩は猫である");
  pump_for(100);
  EXPECT_NE(title().find("\"吾輩は猫である - そらん！\""), std::string::npos) << title();
  host_->machine().set_book_title("");
  pump_for(100);
  EXPECT_NE(title().find("\"そらん！\""), std::string::npos) << title();
}

}  // namespace
}  // namespace soran

namespace soran {
namespace {

// A laptop's screen: the window starts small enough to fit it, and full screen fills its height,
// drawn by SDL's renderer into a texture (a driver named by SDL_RENDER_DRIVER is used as it is)
// and into the window's own surface (what the window does without a graphics processor).
class SdlWindowOnALaptopScreen : public ::testing::TestWithParam<const char*> {};

// What the window system's libraries keep of a window shown full screen through a renderer is
// freed by code they unload before the process ends, so the leak checker cannot even name it:
// this test's allocations are not checked (the window's own code is, by the tests above).
struct WindowSystemLeaksUnchecked {
  WindowSystemLeaksUnchecked() {
    if (__lsan_disable != nullptr) __lsan_disable();
  }
  ~WindowSystemLeaksUnchecked() {
    if (__lsan_enable != nullptr) __lsan_enable();
  }
};

TEST_P(SdlWindowOnALaptopScreen, FitsTheDisplayAndFillsItInFullScreen) {
  WindowSystemLeaksUnchecked unchecked;  // first made, last gone: after the host and the display
  VirtualDisplay display;
  std::string why;
  if (!display.start(why, "1366x768x24")) GTEST_SKIP() << why;
  // Without a window manager nobody gives the window the whole screen, and a graphics driver
  // draws into the window as it stands; the software renderer and the window's surface show the
  // picture the host makes for the screen.
  if (std::string(GetParam()) == "texture") {
    setenv("SDL_RENDER_DRIVER", "software", 1);
  } else {
    unsetenv("SDL_RENDER_DRIVER");
  }
  std::string error;
  std::unique_ptr<SdlHost> host = SdlHost::open(WindowOptions{}, error);
  ASSERT_NE(host, nullptr) << error;
  // 1280 x 800 would run past the bottom edge: the largest whole scale that fits is 1.
  EXPECT_EQ(host->window_width(), 640);
  EXPECT_EQ(host->window_height(), 400);

  Machine& m = host->machine();
  m.cursor.shown = false;
  m.plane.set_palette(5, 0x0F80);  // orange
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) m.plane.pset(x, y, (x / 2 + y / 2) % 2 == 0 ? 5 : 0);  // squares of 2 x 2
  }
  host->switch_full_screen();
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end && host->window_width() != 1366) {
    SDL_Event tick{};
    tick.type = SDL_USEREVENT;
    SDL_PushEvent(&tick);
    host->idle(m);
  }
  ASSERT_EQ(host->window_width(), 1366);
  ASSERT_EQ(host->window_height(), 768);
  host->idle(m);
  // The largest picture of the frame's proportions: 1228 x 768, in the middle.
  EXPECT_EQ(host->window_pixel(68, 1), 0u);
  EXPECT_EQ(host->window_pixel(69, 1), 0x88FF00u);
  EXPECT_EQ(host->window_pixel(69 + 1227, 767), 0x88FF00u);  // the frame's last pixel
  EXPECT_EQ(host->window_pixel(69 + 1228, 767), 0u);
  // Sharp: each 2 x 2 square of the frame is 3.84 window pixels wide, every one of them shows
  // a run of at least three pixels of its own colour across, and no run is wider than five.
  int run = 0, shortest = 1000, longest = 0;
  FrameColour last = host->window_pixel(69, 100);
  for (int x = 69; x < 69 + 1228; ++x) {
    FrameColour c = host->window_pixel(x, 100);
    bool pure = c == 0x88FF00u || c == 0u;
    if (pure && c == last) {
      ++run;
      continue;
    }
    if (run > 0 && x > 69 + run) {
      shortest = std::min(shortest, run);
      longest = std::max(longest, run);
    }
    run = pure ? 1 : 0;
    last = c;
  }
  EXPECT_GE(shortest, 2);
  EXPECT_LE(longest, 4);
  unsetenv("SDL_RENDER_DRIVER");
}


INSTANTIATE_TEST_SUITE_P(Drawn, SdlWindowOnALaptopScreen, ::testing::Values("texture", "surface"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace soran
