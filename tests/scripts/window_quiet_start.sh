#!/usr/bin/env bash
# The window on a machine without a sound card: from start-up through a beep (a line input typed
# past its room) to the window closed, the program prints nothing on standard error. No sound
# server is reached and the sound library is given a configuration that knows no card, so the
# run is the same on a machine that has one. Keeps a screenshot of the settings screen in
# BUILD_DIR/screenshots/window.
#   window_quiet_start.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/window.sh"
build=$(cd "$1" && pwd)
soran="$build/src/soran"
screen_text="$build/tests/screen_text"
failures=0

if [ ! -x "$soran" ]; then
  echo "skipped: the window host is not built (SORAN_SDL=OFF)"
  exit 0
fi
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped: Xvfb or xdotool is not installed (scripts/install-deps installs them)"
  exit 0
fi

work=$(mktemp -d /tmp/soran-quiet.XXXXXX)
start="$work/start" shots="$work/shots" kept="$build/screenshots/window"
mkdir -p "$start" "$shots" "$kept" "$work/runtime"
chmod 700 "$work/runtime"

pid=
trap window_script_cleanup EXIT
start_display
unset PULSE_SERVER PIPEWIRE_REMOTE
# No sound: the plain sound library, which finds no card in an empty configuration, and no
# session folder where a sound server could be found.
: >"$work/asound.conf"
export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/asound.conf" XDG_RUNTIME_DIR="$work/runtime"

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

# F12 asks the window for a screenshot; it is kept as NAME.png and its text as $work/NAME.txt.
shot() {
  xdotool key F12
  wait_until 20 compgen -G "$shots/soran-*.png" >/dev/null || { fail "no screenshot came for $1"; return 1; }
  local file
  file=$(compgen -G "$shots/soran-*.png" | head -n 1)
  mv "$file" "$kept/$1.png"
  "$screen_text" "$kept/$1.png" >"$work/$1.txt"
}

keys() { xdotool key --clearmodifiers "$@"; }

cd "$start"
"$soran" --screenshots "$shots" >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
window=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1)
[ -n "$window" ] || { fail "the window did not appear: $(cat "$work/stderr.txt")"; exit 1; }
xdotool windowfocus --sync "$window"
wait_until 20 test -f SORAN.DEF || fail "the main menu did not create SORAN.DEF"
[ -s "$work/stderr.txt" ] && fail "at start-up soran printed on standard error: $(cat "$work/stderr.txt")"

# The settings screen, its first item edited and filled to one byte short of its 24, then a
# full-width character that does not fit: the line input beeps.
keys Down Down Return
shot settings_screen_window
grep -qF "縦ﾌｧｲﾙを置くﾃﾞｨﾚｸﾄﾘ" "$work/settings_screen_window.txt" ||
  fail "the settings screen does not show its first item: $(sed -n 7p "$work/settings_screen_window.txt")"
keys Return ctrl+y
xdotool type --delay 20 "$(printf 'a%.0s' $(seq 1 23))"
LC_ALL=C.UTF-8 xdotool type --delay 120 "猫"
shot settings_typed_past_room
grep -qF "$(printf 'a%.0s' $(seq 1 23))" "$work/settings_typed_past_room.txt" || fail "the typing did not reach the line input"
grep -qF "猫" "$work/settings_typed_past_room.txt" && fail "a character that does not fit was taken"

kill -TERM "$pid"
wait_for_exit "$pid" 5
status=$?
pid=
[ $status -eq 0 ] || fail "closing the window did not end with exit code 0 (status $status)"
[ -s "$work/stderr.txt" ] && fail "soran printed on standard error: $(head -c 2000 "$work/stderr.txt")"

[ $failures -eq 0 ] && echo "soran quiet start: all checks passed"
exit $((failures > 0))
