#!/usr/bin/env bash
# Whatever ends the program in a terminal gives the terminal back as it found it: for each signal
# that can end it, the real program is started in a terminal emulator (tmux), shows its main
# menu, and is sent the signal. Afterwards the terminal's modes are those the shell had, the
# mouse is no longer reported, the shell's own screen is back, the cursor is shown, the keypad is
# in its normal mode and the shell's next words have no colour of the program's. SIGINT, SIGTERM
# and SIGHUP end the program as closing the window does (status 0); the others end it as they
# would any program (status 128 + the signal).
# A stop by the shell's job control gives the terminal back while the program is stopped, also
# while it waits for a terminal large enough.
#   terminal_signals.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib/terminal.sh"
terminal_script_begin "$1" signals
mkdir -p "$work/start"

flags() { t display -p -t "$1" '#{alternate_on} #{mouse_any_flag} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}'; }
shows() { t capture-pane -p -t "$1" | grep -qF -- "$2"; }

# The shell records the terminal's modes and flags before and after, and the status; no core
# file is left behind.
check_signal() {
  local name=$1 status=$2
  new_terminal "$name" 80 25 \
    "cd '$work/start' && ulimit -c 0 && stty -g >'$work/$name.before' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '$soran' \
       2>'$work/$name.stderr'; echo \$? >'$work/$name.status'; stty -g >'$work/$name.after'; echo 'the shell again'; sleep 600"
  local before_flags pane_pid soran_pid=
  pane_pid=$(t display -p -t "$name" '#{pane_pid}')
  wait_until 10 eval 'soran_pid=$(pgrep -P "$pane_pid" -x soran | head -n 1); [ -n "$soran_pid" ]' ||
    { fail "$name: the program did not start"; return; }
  wait_until 20 shows "$name" "新規ファイル読書" || { fail "$name: no main menu"; return; }
  before_flags=$(flags "$name")
  [ "${before_flags%% *}" = 1 ] || fail "$name: the program's screen is not the terminal's alternate one ($before_flags)"
  [ "$(echo "$before_flags" | cut -d' ' -f2)" = 1 ] || fail "$name: the mouse is not reported while the program runs"
  kill -s "$name" "$soran_pid"
  wait_until 20 test -s "$work/$name.after" || { fail "$name: the program did not end"; return; }
  wait_until 5 shows "$name" "the shell again"
  [ "$(cat "$work/$name.status")" = "$status" ] || fail "$name: exit status $(cat "$work/$name.status"), not $status"
  cmp -s "$work/$name.before" "$work/$name.after" || fail "$name: the terminal's modes were not put back"
  local after_flags
  after_flags=$(flags "$name")
  [ "$after_flags" = "0 0 1 0 0" ] ||
    fail "$name: alternate screen, mouse, cursor shown, keypad modes are '$after_flags', not '0 0 1 0 0'"
  # The shell's words in the terminal's own colours: no attribute before them in the capture.
  t capture-pane -e -p -t "$name" | grep -F "the shell again" | grep -q $'\e\[' &&
    fail "$name: the shell's words are shown in the program's colours"
  t kill-session -t "$name"
}

# A stop from the shell's job control (kill -TSTP, as a stop key would send) gives the shell its
# terminal back as it was, and fg gives the program its screen again, drawn anew. In a terminal
# of WIDTH x HEIGHT the program first shows FIRST_WORDS; one too small for it is stopped while the
# program waits for a larger one, made large enough while stopped, and after fg the program looks
# at the size again.
#   check_stop NAME WIDTH HEIGHT FIRST_WORDS
check_stop() {
  local name=$1 width=$2 height=$3 first_words=$4
  new_terminal "$name" "$width" "$height" "cd '$work/start' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER PS1='prompt> ' bash --norc --noprofile -i"
  wait_until 10 shows "$name" "prompt>" || { fail "$name: no shell"; return; }
  t send-keys -t "$name" "stty -g >'$work/$name.before'; '$soran'" Enter
  local pane_pid soran_pid=
  pane_pid=$(t display -p -t "$name" '#{pane_pid}')
  wait_until 10 eval 'soran_pid=$(pgrep -P "$pane_pid" -x soran | head -n 1); [ -n "$soran_pid" ]' ||
    { fail "$name: the program did not start"; return; }
  wait_until 20 shows "$name" "$first_words" || { fail "$name: no \"$first_words\""; return; }
  kill -s TSTP "$soran_pid"
  wait_until 10 eval '[ "$(ps -o stat= -p "$soran_pid" | cut -c1)" = T ]' || { fail "$name: the program did not stop"; return; }
  wait_until 10 eval '[ "$(flags "$name")" = "0 0 1 0 0" ]' ||
    fail "$name: alternate screen, mouse, cursor shown, keypad modes are '$(flags "$name")' while stopped"
  t send-keys -t "$name" "stty -g >'$work/$name.after'" Enter
  wait_until 10 test -s "$work/$name.after" || { fail "$name: the shell did not get its terminal back"; return; }
  cmp -s "$work/$name.before" "$work/$name.after" || fail "$name: the terminal's modes were not the shell's while stopped"
  [ "$width" -lt 80 ] && t resize-window -t "$name" -x 80 -y 25
  t send-keys -t "$name" "clear; fg" Enter
  wait_until 20 shows "$name" "新規ファイル読書" || fail "$name: fg did not draw the main menu"
  [ "$(flags "$name" | cut -d' ' -f1-2)" = "1 1" ] || fail "$name: after fg the program's screen and mouse are '$(flags "$name")'"
  kill -s TERM "$soran_pid"
  wait_until 10 eval '! kill -0 "$soran_pid" 2>/dev/null' || fail "$name: the program did not end after fg"
  t kill-session -t "$name"
}

check_stop stop 80 25 "新規ファイル読書"
check_stop small 60 20 "make it at least"
for name in INT TERM HUP; do check_signal "$name" 0; done
for name in QUIT ABRT SEGV BUS FPE ILL PIPE ALRM USR1 USR2 XCPU; do
  check_signal "$name" $((128 + $(kill -l "$name")))
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the terminal given back after every signal: all checks passed"
