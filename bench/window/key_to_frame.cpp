// key_to_frame WINDOW COUNT KEY...: the delay between a key given to the X server and the first
// change of the window's picture after it, as a person at the keyboard meets it. The keys are
// sent through the XTEST extension, one at a time, the KEYs in turn (X key names such as Next);
// the change is the first damage the window reports. Between keys the window is left to settle.
// Prints "median_ms=M min_ms=N missed=K" for COUNT keys.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Waits up to `timeout_ms` for a damage report of the window; true when one came.
bool wait_for_damage(Display* display, int damage_event, int timeout_ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event + XDamageNotify) return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: key_to_frame WINDOW COUNT KEY...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "key_to_frame: no display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0, xtest = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest, &xtest, &major, &minor)) {
    std::fprintf(stderr, "key_to_frame: the display has no DAMAGE or XTEST\n");
    return 1;
  }
  auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  int count = std::atoi(argv[2]);
  Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  std::vector<double> delays;
  int missed = 0;
  for (int i = 0; i < count; ++i) {
    // Let the window settle, then start from no damage.
    while (wait_for_damage(display, damage_event, 150)) XDamageSubtract(display, damage, None, None);
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[3 + i % (argc - 3)]));
    auto start = Clock::now();
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
    if (wait_for_damage(display, damage_event, 1000)) {
      delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    } else {
      ++missed;
    }
    XDamageSubtract(display, damage, None, None);
  }
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  if (delays.empty()) {
    std::printf("median_ms=? min_ms=? missed=%d\n", missed);
    return 1;
  }
  std::sort(delays.begin(), delays.end());
  std::printf("median_ms=%.2f min_ms=%.2f missed=%d\n", delays[delays.size() / 2], delays.front(), missed);
  return 0;
}
