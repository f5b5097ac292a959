#include "host/render/idle_pacing.h"

namespace soran {

namespace {

int64_t second_of(int64_t ms) { return ms >= 0 ? ms / 1000 : (ms - 999) / 1000; }

}  // namespace

int64_t ms_to_next(int64_t now_ms, int64_t period_ms) {
  int64_t into = now_ms % period_ms;
  if (into < 0) into += period_ms;
  return period_ms - into;
}

void IdlePacing::input_came(int64_t now_ms) {
  answering_ = true;
  input_ms_ = now_ms;
}

// Reading the clock in this second or the one before: a loop that reads it once round sees
// every second.
bool IdlePacing::watching_clock(int64_t now_ms) const {
  return second_of(now_ms) - second_of(clock_read_ms_) <= 1;
}

int64_t IdlePacing::sleep_ms(int64_t now_ms, bool keyboard_poll, bool frame_changed) {
  if (answering_) {
    // A wall clock set back counts as the bound passed, rather than holding the answer open.
    bool bound_passed = now_ms - input_ms_ >= ANSWER_BOUND_MS || now_ms < input_ms_;
    if ((keyboard_poll && !frame_changed) || bound_passed) {
      answering_ = false;
    } else {
      return 0;
    }
  }
  if (!watching_clock(now_ms)) return UNTIL_INPUT;
  const int64_t second = second_of(now_ms);
  if (second_of(clock_read_ms_) < second) {
    if (grace_second_ != second) {
      grace_second_ = second;
      grace_polls_ = 0;
    }
    if (grace_polls_ < GRACE_POLLS) {
      ++grace_polls_;
      return 0;
    }
  }
  // One past the turn, so that the clock read on waking shows the new second.
  return ms_to_next(now_ms, 1000) + 1;
}

}  // namespace soran
