// When a host that shows the program may sleep while the program polls, and for how long.
//
// The program is written as loops that poll the keyboard, the mouse buttons and the clock's
// whole seconds; every change it makes on its own (the clock line, the menu's animation, the
// automatic turning, rest mode) comes at a turn of the clock's second. So a host sleeps until
// input comes or, while the program watches the clock, until the second turns, and nothing
// between: a reader at rest wakes once a second.
//
// Two moments need polls without a sleep:
//   - answering input: after a key or a click the program may read the mouse buttons a few
//     times before it draws what the key led to, and after a click it reads the button until
//     it is up; a sleep at each read would stand between the key and its frame, or hold the
//     program in a wait for a release that came long ago (and take the next click for it).
//     This ends when the program polls the keyboard again and finds nothing changed, or after
//     a bound, for a program that only reads the buttons (a button held down);
//   - a second that turned while the program slept: it has not seen the new second until it
//     reads the clock, which it does once round its loop; a few polls are let through for that.
//     A program that does not read the clock by then is not watching it.
//
// Times are the host's clock in milliseconds (the wall clock, whose seconds the program reads).
#pragma once

#include <cstdint>

namespace soran {

class IdlePacing {
 public:
  static constexpr int64_t UNTIL_INPUT = -1;  // no moment to wake for but input
  static constexpr int64_t ANSWER_BOUND_MS = 50;
  static constexpr int GRACE_POLLS = 8;

  // A key, typed text, a click or the wheel came in.
  void input_came(int64_t now_ms);
  // The program read the clock.
  void clock_read(int64_t now_ms) { clock_read_ms_ = now_ms; }

  // The program polled and found nothing; the host has shown the frame (`frame_changed` when
  // it was new). `keyboard_poll`: the poll was of the keyboard, not of a mouse button. Returns
  // how long the host may sleep before it looks again: 0 for not at all, UNTIL_INPUT, or the
  // milliseconds to the clock's next second. The host wakes at once for input, and for any
  // moment of its own (blinking, sound to close) that comes sooner.
  int64_t sleep_ms(int64_t now_ms, bool keyboard_poll, bool frame_changed);

  bool answering() const { return answering_; }

 private:
  bool watching_clock(int64_t now_ms) const;

  bool answering_ = false;
  int64_t input_ms_ = 0;
  int64_t clock_read_ms_ = INT64_MIN / 2;  // never
  int64_t grace_second_ = INT64_MIN / 2;   // the second whose grace polls are being counted
  int grace_polls_ = 0;
};

// Milliseconds from `now_ms` to the next multiple of `period_ms` (1 to period_ms).
int64_t ms_to_next(int64_t now_ms, int64_t period_ms);

}  // namespace soran
