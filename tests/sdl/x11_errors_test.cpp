// The display errors that the window lets pass, and the ones it hands on. Each case runs in a
// child process, since Xlib keeps one error handler for the whole process.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/sdl/x11_errors.h"

#ifdef SORAN_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace soran {
namespace {

int errors_handed_on = 0;

int count_error(Display*, XErrorEvent*) {
  ++errors_handed_on;
  return 0;
}

// How many of `errors` reach the handler that was in force before the window's: run in a child.
int handed_on(std::initializer_list<std::pair<unsigned char, unsigned char>> errors) {
  pid_t child = fork();
  if (child == 0) {
    XSetErrorHandler(count_error);
    tolerate_events_to_gone_windows();
    XErrorHandler installed = XSetErrorHandler(nullptr);
    for (auto [code, request] : errors) {
      XErrorEvent error{};
      error.type = 0;
      error.error_code = code;
      error.request_code = request;
      installed(nullptr, &error);
    }
    _exit(errors_handed_on);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(X11Errors, AnEventSentToAWindowAlreadyGoneIsLetPass) {
  EXPECT_EQ(handed_on({{BadWindow, X_SendEvent}, {BadWindow, X_SendEvent}}), 0);
}

TEST(X11Errors, EveryOtherErrorIsHandedOn) {
  EXPECT_EQ(handed_on({{BadWindow, X_ChangeProperty}, {BadValue, X_SendEvent}, {BadAccess, X_GrabKey}}), 3);
}

}  // namespace
}  // namespace soran
#endif
