#!/usr/bin/env bash
# Reading in a terminal: the real program in a real terminal emulator (tmux) at 80 x 25, driven
# only by keys sent to the terminal. The main menu, the chooser walked into a folder, a Japanese
# title typed, the book converted and read, pages turned with the keys and with the mouse, the
# reader left on page 3 and the program ended; then the book reopened and the terminal closed
# under it; the book read in a terminal of 24 rows, pages turned with the wheel; a larger
# terminal with the screen in its middle; the program interrupted with CTRL+C and ended with
# SIGTERM; and a terminal of 79 columns refused and then made larger. It checks the screen as the terminal shows it, that the
# terminal is left as it was, that the files are the same as the window makes them, and keeps
# the captures (text, and text with colours) in BUILD_DIR/screenshots/terminal.
#   terminal_acceptance.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/terminal.sh"
corpus=${2:-$(cd "$(dirname "$0")/../corpus" && pwd)}
terminal_script_begin "$1" terminal
convert="$build/tools/soran-convert"
if [ ! -f "$corpus/novels/botchan.txt" ]; then
  echo "FAIL: the corpus text $corpus/novels/botchan.txt is not there"
  exit 1
fi
source_file="$corpus/novels/botchan.txt" dos_name=BOTCHAN title='坊っちゃん'

start="$work/start"
kept="$build/screenshots/terminal"
mkdir -p "$start/TEXT" "$kept"
# The page as the machine drew it: the pane's text is compared with the book's, cell by cell (the
# readings beside the text in a terminal have tests of their own).
printf 'page=machine\r\n' >"$start/SORAN.VEW"
cp "$source_file" "$start/TEXT/"
"$convert" "$source_file" "$work/EXPECTED.SRN" >"$work/convert.txt" 2>"$work/convert_notes.txt" || { echo "FAIL: soran-convert failed"; exit 1; }
pages=$(sed -n 's/.*: \([0-9]*\) pages$/\1/p' "$work/convert.txt")

# Starts the program in a new terminal of $2 x $3 cells named $1, with no display, as a person
# starts it from a shell; the shell records the terminal's modes before and after, and the exit
# status. More variables for the program's environment may follow.
start_soran() {
  local name=$1 width=$2 height=$3; shift 3
  rm -f "$work/$name".*
  new_terminal "$name" "$width" "$height" \
    "cd '$start' && stty -g >'$work/$name.before' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER $* '$soran' \
       2>'$work/$name.stderr'; echo \$? >'$work/$name.status'; stty -g >'$work/$name.after'; sleep 600"
  pane_pid=$(t display -p -t "$name" '#{pane_pid}')
  soran_pid=
  for _ in $(seq 1 100); do
    soran_pid=$(pgrep -P "$pane_pid" -x soran | head -n 1)
    [ -n "$soran_pid" ] && break
    sleep 0.05
  done
}

screen() { t capture-pane -p -t "$1"; }
shows() { screen "$1" | grep -qF -- "$2"; }
row() { screen "$1" | sed -n "$2p"; }

# Waits for terminal $1 to show $2 (on row $3 when given), then keeps its capture as $4 when given.
expect() {
  local name=$1 text=$2 at=${3:-} keep=${4:-}
  if [ -n "$at" ]; then
    wait_until 20 eval 'row "$name" "$at" | grep -qF -- "$text"' ||
      fail "$name: row $at does not show '$text' but '$(row "$name" "$at" | sed 's/  */ /g')'"
  else
    wait_until 20 shows "$name" "$text" || fail "$name: the terminal does not show '$text'"
  fi
  if [ -n "$keep" ]; then
    screen "$name" >"$kept/$keep.txt"
    t capture-pane -e -p -t "$name" >"$kept/$keep.ansi"
  fi
}

row_of() { screen "$1" | grep -nF -- "$2" | head -n 1 | cut -d: -f1; }
keys() { local name=$1; shift; t send-keys -t "$name" "$@"; }
down_times() { for _ in $(seq 1 "$2"); do keys "$1" Down; done; }

# A full-width character that the terminal gives one column (an ambiguous width, as ‥) is shown
# with a space after it, so that the columns after it stay in place.
pad_narrow() {
  python3 -c 'import sys, unicodedata
for line in sys.stdin:
    sys.stdout.write("".join(c + " " if ord(c) >= 0x80 and unicodedata.east_asian_width(c) not in "WFH" else c for c in line))'
}

# The terminal shows page $2 of the book: the page line, and rows 3 to 23 as the page is set (a
# full-width space shows the paper under it, as two spaces).
expect_page() {
  local name=$1 page=$2
  expect "$name" "$(printf 'Page  %3d / %3d' "$pages" "$page")" 25
  if ! diff <(screen "$name" | sed -n '3,23p' | sed 's/ *$//') \
            <("$convert" --show-page "$page" "$work/EXPECTED.SRN" | pad_narrow | sed 's/　/  /g; s/ *$//') >"$work/diff.txt"; then
    fail "$name: the text is not that of page $page:"
    head -n 12 "$work/diff.txt"
  fi
}

# The program ended with status $2 and left the terminal's modes as they were.
expect_end() {
  local name=$1 status=$2
  wait_until 20 test -s "$work/$name.after" || { fail "$name: the program did not end"; return; }
  [ "$(cat "$work/$name.status")" = "$status" ] || fail "$name: exit status $(cat "$work/$name.status"), not $status: $(cat "$work/$name.stderr")"
  cmp -s "$work/$name.before" "$work/$name.after" || fail "$name: the terminal's modes were not put back"
  # The shell's own screen again, not the program's.
  shows "$name" "ﾏｳｽ" && fail "$name: the program's screen is still shown"
}

record_of() { printf '%3d,%3d,%s,%s' "$1" "$pages" "$dos_name.SRN" "$title"; }
has_record() { iconv -f CP932 -t UTF-8 "$start/SORAN.DAT" 2>/dev/null | tr -d '\r' | grep -qxF "$1"; }

# --- The main menu, in a terminal of 24-bit colour, without --terminal (there is no display).
start_soran read 80 25 COLORTERM=truecolor
expect read "そらん！" 11 main_menu
expect read "新規ファイル読書" 17
expect read "既読ファイル読書" 18
expect read "環境＆変換等設定" 19
expect read "終            了" 20
grep -q $'\e\\[38;2;' "$kept/main_menu.ansi" || fail "main_menu: no 24-bit colours in the capture"

# --- The chooser, into TEXT, the source chosen.
keys read Enter
expect read 'PATH A:¥' 25
expect read "このﾃﾞｨﾚｸﾄﾘ" 4
text_row=$(row_of read "<DIR> TEXT")
[ -n "$text_row" ] || { fail "the chooser does not list TEXT"; exit 1; }
down_times read $((text_row - 4))
keys read Enter
expect read '¥TEXT¥' 25
size=$(stat -c %s "$source_file")
source_row=$(row_of read "$(printf '%-13s%9s byte' "$dos_name.TXT" "$size")")
[ -n "$source_row" ] || { fail "the chooser does not list $dos_name.TXT with its size $size"; exit 1; }
down_times read $((source_row - 4))
keys read Enter

# --- A text of the public-domain library's convention is offered tidying, as soran-convert
# tidied it; then the title typed as UTF-8 over the text's own, the conversion, page 1.
if grep -q "notation" "$work/convert_notes.txt"; then
  expect read "青空文庫の注記を" 10
  keys read Enter
fi
expect read "タイトルを入れてください" 12
keys read -l "$title"
expect read "$title" 16 title_typed
keys read Enter
wait_until 60 test -f "$start/SORAN.DAT" || fail "the conversion recorded no book in SORAN.DAT"
expect read "ﾏｳｽ" 25
expect_page read 1
screen read >"$kept/page.txt"
t capture-pane -e -p -t read >"$kept/page.ansi"
cmp -s "$start/$dos_name.SRN" "$work/EXPECTED.SRN" || fail "$dos_name.SRN differs from the book soran-convert makes"

# Idle while a page is shown: processor time over five seconds, a figure to watch (scripts/bench
# measures it), not a check, since a busy machine changes it.
ticks_per_second=$(getconf CLK_TCK)
before=$(awk '{print $14 + $15}' "/proc/$soran_pid/stat")
sleep 5
after=$(awk '{print $14 + $15}' "/proc/$soran_pid/stat")
idle=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" 'BEGIN { printf "%.2f", 100 * t / hz / 5 }')
echo "idle processor time in the terminal: $idle% of one core"

# --- Pages: ROLL UP twice, ROLL DOWN once, a left click, a right click (SGR mouse reports). A
# click comes a moment after the page it turned: one that came while the program still waits
# for the last release would be taken for the same press, as with any mouse.
click() { sleep 0.3; keys read -l "$(printf '\e[<%d;40;12M\e[<%d;40;12m' "$1" "$1")"; }
keys read PageDown PageDown
expect read "$(printf '/ %3d' 3)" 25
keys read PageUp
expect read "$(printf '/ %3d' 2)" 25
click 0
expect read "$(printf '/ %3d' 3)" 25
click 0
expect read "$(printf '/ %3d' 4)" 25
click 2
expect_page read 3

# --- Quit on page 3 with clicks, as in the window: on the quit button of the bottom row, then on
# the answer yes where the page buttons were; then end from the main menu.
click_at() { sleep 0.3; keys read -l "$(printf '\e[<0;%d;%dM\e[<0;%d;%dm' "$1" "$2" "$1" "$2")"; }
click_at 44 25
expect read "終了しますか？" 25
click_at 62 25
wait_until 20 has_record "$(record_of 3)" || fail "SORAN.DAT does not hold '$(record_of 3)'"
expect read "新規ファイル読書" 17
keys read Down Down Down Enter
expect_end read 0

# The files: the book as soran-convert makes it, and SORAN.DAT as the window leaves it after the
# same road (its header and one record, CR LF).
cmp -s "$start/$dos_name.SRN" "$work/EXPECTED.SRN" || fail "$dos_name.SRN differs from the book soran-convert makes"
[ "$(grep -c . "$start/SORAN.DAT")" -eq 5 ] || fail "SORAN.DAT holds more than its header and one record"
has_record "$(record_of 3)" || fail "SORAN.DAT lost the page reached"
cp "$start/SORAN.DAT" "$work/SORAN.DAT.first"

# --- The book again from the list of books read, a page on, and the terminal closed under it:
# the page reached is recorded as when the window closes.
start_soran closing 80 25
expect closing "既読ファイル読書" 18
keys closing Down Enter
expect closing "$title" 4
keys closing Enter
expect closing "$(printf '/ %3d' 3)" 25
keys closing PageDown
expect closing "$(printf '/ %3d' 4)" 25
t kill-session -t closing
wait_until 20 eval '! kill -0 "$soran_pid" 2>/dev/null' || fail "closing the terminal did not end the program"
wait_until 20 has_record "$(record_of 4)" || fail "closing the terminal did not record page 4"

# --- A terminal of 24 rows, as most start: a row without text is left out, the page line is the
# last row, and the wheel turns pages (SGR reports of buttons 65 and 64).
start_soran short 80 24
expect short "既読ファイル読書" "" short_menu
keys short Down Enter
expect short "$title"
keys short Enter
expect short "$(printf '/ %3d' 4)" 24 short_page
wheel() { sleep 0.3; keys short -l "$(printf '\e[<%d;40;12M' "$1")"; }
wheel 65
expect short "$(printf '/ %3d' 5)" 24
wheel 64
expect short "$(printf '/ %3d' 4)" 24
keys short Left Left Left Enter
expect short "終了しますか？" 24
keys short Enter
wait_until 20 has_record "$(record_of 4)" || fail "short: SORAN.DAT does not hold '$(record_of 4)'"
screen short >"$kept/short_after.txt"
t kill-session -t short

# --- A larger terminal shows the screen in the middle.
start_soran wide 90 27
expect wide "新規ファイル読書" 18 wide_menu
[ "$(row wide 18 | cut -c1-5)" = "     " ] || fail "wide: the screen does not stand five columns in"

# --- CTRL+C and SIGTERM end the program as closing the window does, the terminal put back.
start_soran interrupted 80 25
expect interrupted "新規ファイル読書" 17
keys interrupted C-c
expect_end interrupted 0
start_soran terminated 80 25
expect terminated "新規ファイル読書" 17
kill -TERM "$soran_pid"
expect_end terminated 0

# --- A terminal one column too narrow: one line, then the program goes on once it is larger.
start_soran narrow 79 25
expect narrow "make it at least 80 x 24" 1 narrow
[ "$(grep -c . "$kept/narrow.txt")" -eq 1 ] || fail "the narrow terminal shows more than one line: $(cat "$kept/narrow.txt")"
t resize-window -t narrow -x 80 -y 25
expect narrow "新規ファイル読書" 17 after_resize
shows narrow "make it at least" && fail "the message stayed after the resize"
keys narrow Down Down Down Enter
expect_end narrow 0

# --- In 256 colours (no COLORTERM), --terminal asked for while a display is named.
t -f /dev/null new-session -d -s indexed -x 80 -y 25 "cd '$start' && DISPLAY=:99 '$soran' --terminal; sleep 600"
expect indexed "新規ファイル読書" 17 main_menu_256
grep -q $'\e\\[38;5;' "$kept/main_menu_256.ansi" || fail "main_menu_256: no 256-colour codes in the capture"
grep -q $'\e\\[38;2;' "$kept/main_menu_256.ansi" && fail "main_menu_256: 24-bit colours without COLORTERM"

# The captures as pictures, to look at.
for capture in "$kept"/*.ansi; do
  "$build/tests/capture_png" "$capture" "${capture%.ansi}.png" || fail "cannot draw $capture"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the captures are in $kept"
  exit 1
fi
echo "reading in a terminal: all checks passed (captures in $kept)"
