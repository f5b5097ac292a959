#!/usr/bin/env bash
# The soran command as a person starts it: its options, a clear word without a display, and the
# window on a virtual display with real keys, closing cleanly. Prints the processor time the
# idle window takes (a figure to watch, not a check).
#   soran_window.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
build=$1
soran="$build/src/soran"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ ! -x "$soran" ]; then
  echo "skipped: the window host is not built (SORAN_SDL=OFF)"
  exit 0
fi

out=$("$soran" --help) || fail "--help exits non-zero"
grep -q -- '--scale N' <<<"$out" || fail "--help does not name --scale"
out=$("$soran" --version) || fail "--version exits non-zero"
grep -Eq '^soran [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out" || fail "--version printed '$out'"

err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$soran" 2>&1 >/dev/null)
status=$?
[ $status -ne 0 ] || fail "without a display soran exits 0"
[ "$(wc -l <<<"$err")" -eq 1 ] || fail "without a display soran says more than one line: $err"
grep -q 'display' <<<"$err" || fail "without a display soran says '$err'"

"$soran" --scale 0 2>/dev/null && fail "--scale 0 accepted"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped the window: Xvfb or xdotool is not installed (scripts/install-deps installs them)"
  exit $((failures > 0))
fi

# A display of our own on the first free number.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 number <"$fifo"
rm -f "$fifo"
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "${suppressions:-}"' EXIT
if [ -z "${number:-}" ]; then
  fail "Xvfb did not start"
  exit 1
fi
export DISPLAY=":$number"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# In a sanitizer build: the D-Bus library that SDL uses frees its last buffer only at the end
# of the process, which the leak checker would call a leak of ours.
suppressions=$(mktemp)
echo "leak:libdbus-1.so" >"$suppressions"
export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Waits up to $2 seconds for process $1 to end; gives its exit status, or 124 when it did not.
wait_for_exit() {
  for _ in $(seq 1 $(($2 * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      return $?
    fi
    sleep 0.1
  done
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 124
}

start_demo() {
  "$soran" --demo "$@" &
  demo=$!
  window=$(xdotool search --sync --pid "$demo" 2>/dev/null | head -n 1)
  [ -n "$window" ] && xdotool windowfocus --sync "$window"
}

start_demo
[ -n "$window" ] || fail "the demo window did not appear"
geometry=$(xdotool getwindowgeometry "$window")
grep -q '1280x800' <<<"$geometry" || fail "the window is not 1280 x 800 by default: $geometry"

# Processor time of the window while nothing happens (clock ticks of user and system time).
sleep 2
ticks_per_second=$(getconf CLK_TCK)
before=$(awk '{print $14 + $15}' "/proc/$demo/stat")
sleep 5
after=$(awk '{print $14 + $15}' "/proc/$demo/stat")
awk -v t=$((after - before)) -v hz="$ticks_per_second" \
  'BEGIN { printf "idle processor time of the window: %.2f%% of one core\n", 100 * t / hz / 5 }'

# Keys reach the program (it ends on ESC alone, not on INS, which sends ESC P).
xdotool key --clearmodifiers a Insert Page_Down
sleep 0.3
kill -0 $demo 2>/dev/null || fail "the demo ended on a key other than ESC"
xdotool key --clearmodifiers Escape
wait_for_exit $demo 5
status=$?
[ $status -eq 0 ] || fail "ESC did not end the demo with exit code 0 (status $status)"

# Asking the window to close ends the program cleanly too.
start_demo --scale 1
kill -TERM $demo
wait_for_exit $demo 5
status=$?
[ $status -eq 0 ] || fail "closing the window did not end with exit code 0 (status $status)"

[ $failures -eq 0 ] && echo "soran window: all checks passed"
exit $((failures > 0))
