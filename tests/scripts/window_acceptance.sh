#!/usr/bin/env bash
# A reader's whole road through the program in its real window, on a virtual display, driven
# only by real key presses and mouse clicks: a new file from the main menu, the chooser walked
# into a folder, a title typed, the book converted and read, pages turned with the keys and with
# both mouse buttons, the function menu opened and left, the reader left on page 3, the book
# opened again from the list of books already read, and the program ended. It checks what the
# screen shows at every step (read off screenshots of the window), the files left in the
# start-up folder and the exit status, and keeps the screenshots in BUILD_DIR/screenshots.
#   window_acceptance.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
build=$(cd "$1" && pwd)
corpus=${2:-}
soran="$build/src/soran"
screen_text="$build/tests/screen_text"
convert="$build/tools/soran-convert"
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ ! -x "$soran" ]; then
  echo "skipped: the window host is not built (SORAN_SDL=OFF)"
  exit 0
fi
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped: Xvfb or xdotool is not installed (scripts/install-deps installs them)"
  exit 0
fi

# The book: a real novel when the corpus is there, else the sample story of the demo folder.
if [ -n "$corpus" ] && [ -f "$corpus/novels/botchan.txt" ]; then
  source_file="$corpus/novels/botchan.txt" dos_name=BOTCHAN title='坊っちゃん'
else
  source_file="$source_root/data/demo/SAMPLE.TXT" dos_name=SAMPLE title='見本の話'
fi

work=$(mktemp -d /tmp/soran-window.XXXXXX)  # a short path: the chooser's paths have a bounded length
start="$work/start"    # the folder the program starts in
shots="$work/shots"    # where the window writes its screenshots
kept="$build/screenshots/window"
mkdir -p "$start/TEXT" "$shots" "$kept"
cp "$source_file" "$start/TEXT/$(basename "$source_file")"

# The book as the batch converter makes it from the same source with the initial settings: the
# book the window makes must be the same, and its pages are what the window must show.
"$convert" "$source_file" "$work/EXPECTED.SRN" >"$work/convert.txt" 2>"$work/convert_notes.txt" || { echo "FAIL: soran-convert failed"; exit 1; }
pages=$(sed -n 's/.*: \([0-9]*\) pages$/\1/p' "$work/convert.txt")

# A display of our own on the first free number.
fifo="$work/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 number <"$fifo"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
[ -n "${number:-}" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# In a sanitizer build: the D-Bus library that SDL uses frees its last buffer only at the end
# of the process, which the leak checker would call a leak of ours.
echo "leak:libdbus-1.so" >"$work/lsan"
export LSAN_OPTIONS="suppressions=$work/lsan${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Stops the run at a failure that leaves nothing sensible to check after it.
give_up() {
  fail "$*"
  echo "$failures check(s) failed; the screenshots so far are in $kept"
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_until() {
  local seconds=$1; shift
  for _ in $(seq 1 $((seconds * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# F12 asks the window for a screenshot, which it takes once it has dealt with every key and
# click before it. The picture is kept as NAME.png, its text as $work/NAME.txt.
shot() {
  local name=$1
  xdotool key F12
  wait_until 20 compgen -G "$shots/soran-*.png" >/dev/null || give_up "no screenshot came for $name"
  local file
  file=$(compgen -G "$shots/soran-*.png" | head -n 1)
  mv "$file" "$kept/$name.png"
  "$screen_text" "$kept/$name.png" >"$work/$name.txt" || give_up "cannot read the screenshot $name"
}

row() { sed -n "$2p" "$work/$1.txt"; }  # row $2 (1 to 25) of screenshot $1

# Screenshot $1 shows the text $3 on row $2.
expect_row() {
  row "$1" "$2" | grep -qF -- "$3" || fail "$1: row $2 does not show '$3' but '$(row "$1" "$2" | sed 's/  */ /g')'"
}

# The first row (1 to 25) of screenshot $1 that shows the text $2, or nothing.
row_of() { grep -nF -- "$2" "$work/$1.txt" | head -n 1 | cut -d: -f1; }

# Screenshot $1 shows page $2 of the book: the page line, and rows 3 to 23 as the page is set
# (a full-width space looks like two spaces on the screen).
expect_page() {
  expect_row "$1" 25 "$(printf 'Page  %3d / %3d' "$pages" "$2")"
  if ! diff <(sed -n '3,23p' "$work/$1.txt" | sed 's/ *$//') \
            <("$convert" --show-page "$2" "$work/EXPECTED.SRN" | sed 's/　/  /g; s/ *$//') >"$work/diff.txt"; then
    fail "$1: the text is not that of page $2:"
    head -n 12 "$work/diff.txt"
  fi
}

keys() { xdotool key --clearmodifiers "$@"; }
press_down_times() { for _ in $(seq 1 "$1"); do keys Down; done; }

# --- Start-up in an empty folder: the main menu.
cd "$start"
"$soran" --screenshots "$shots" >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
window=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1)
[ -n "$window" ] || give_up "the window did not appear: $(cat "$work/stderr.txt")"
xdotool windowfocus --sync "$window"
wait_until 20 test -f SORAN.DEF || fail "the main menu did not create SORAN.DEF"
shot main_menu
expect_row main_menu 11 "そらん！"
expect_row main_menu 17 "新規ファイル読書"
expect_row main_menu 18 "既読ファイル読書"
expect_row main_menu 19 "環境＆変換等設定"
expect_row main_menu 20 "終            了"

# --- A new file: the chooser lists the start-up folder; walk into TEXT and choose the source.
keys Return
shot chooser
expect_row chooser 25 "PATH A:\\"
expect_row chooser 4 "このﾃﾞｨﾚｸﾄﾘ"
expect_row chooser 5 "親  ﾃﾞｨﾚｸﾄﾘ"
text_row=$(row_of chooser "<DIR> TEXT")
[ -n "$text_row" ] || give_up "the chooser does not list the folder TEXT"
press_down_times $((text_row - 4))
keys Return
shot chooser_text
expect_row chooser_text 25 "\\TEXT\\"
size=$(stat -c %s "$source_file")
source_row=$(row_of chooser_text "$(printf '%-13s%9s byte' "$dos_name.TXT" "$size")")
[ -n "$source_row" ] || give_up "the chooser does not list $dos_name.TXT with its size $size"
press_down_times $((source_row - 4))
keys Return

# --- The title, typed through the input method, then the conversion and page 1.
shot title
expect_row title 12 "タイトルを入れてください"
LC_ALL=C.UTF-8 xdotool type --delay 120 "$title"
shot title_typed
expect_row title_typed 16 "$title"
keys Return
# A text of the public-domain library's convention is offered tidying, as soran-convert tidied it.
if grep -q "notation" "$work/convert_notes.txt"; then
  shot notation_question
  expect_row notation_question 10 "青空文庫の注記を"
  keys Return
fi
wait_until 60 test -f SORAN.DAT || give_up "the conversion recorded no book in SORAN.DAT"
shot page
expect_page page 1
expect_row page 25 "ﾏｳｽ"
cmp -s "$dos_name.SRN" "$work/EXPECTED.SRN" || fail "$dos_name.SRN differs from the book soran-convert makes"

# --- Pages turned: ROLL UP twice, ROLL DOWN once, the left button twice, the right once.
keys Page_Down Page_Down
shot keys_forward
expect_row keys_forward 25 "$(printf '/ %3d' 3)"
keys Page_Up
shot keys_back
expect_row keys_back 25 "$(printf '/ %3d' 2)"
xdotool mousemove --window "$window" 400 300
xdotool click 1
xdotool click 1
shot left_button
expect_row left_button 25 "$(printf '/ %3d' 4)"
xdotool click 3
shot right_button
expect_page right_button 3

# --- The function menu from its button (two to the left of 次頁), left with 中止, where its bar
# starts for a book just opened.
keys Left Left Return
shot function_menu
expect_row function_menu 12 "機能"
expect_row function_menu 13 "休    憩"
expect_row function_menu 20 "中    止"
keys Return
shot menu_left
grep -qF "自動改頁" "$work/menu_left.txt" && fail "menu_left: the function menu is still shown"
expect_page menu_left 3

# --- Quit on page 3 from the button left of 機能, answering yes.
keys Left Return
shot quit_question
expect_row quit_question 25 "終了しますか？"
expect_row quit_question 25 "は  い"
keys Return
record="$(printf '%3d,%3d,%s,%s' 3 "$pages" "$dos_name.SRN" "$title")"
has_record() { iconv -f CP932 -t UTF-8 SORAN.DAT 2>/dev/null | tr -d '\r' | grep -qxF "$record"; }
wait_until 20 has_record || fail "SORAN.DAT does not hold '$record': $(iconv -f CP932 -t UTF-8 SORAN.DAT | tail -n 1)"
shot main_menu_again
expect_row main_menu_again 17 "新規ファイル読書"

# --- The list of books already read, and the book again at page 3.
keys Down Return
shot read_list
expect_row read_list 4 "$title"
expect_row read_list 21 "ESC：中止"
keys Return
shot page_again
expect_page page_again 3

# Quit again (the quit button stays selected), back to the list, ESC to the menu, and end.
keys Return
shot quit_again
expect_row quit_again 25 "終了しますか？"
keys Return
shot read_list_again
expect_row read_list_again 4 "$title"
keys Escape
shot main_menu_last
expect_row main_menu_last 18 "既読ファイル読書"
keys Down Down Return
for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  fail "the program did not end after 終了"
else
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "the program ended with exit status $status: $(cat "$work/stderr.txt")"
  pid=
fi

# --- The files the program keeps in its start-up folder.
has_record || fail "SORAN.DAT lost the page reached: $(iconv -f CP932 -t UTF-8 SORAN.DAT | tail -n 1)"
[ "$(grep -c . SORAN.DAT)" -eq 5 ] || fail "SORAN.DAT holds more than its header and one record"
values=$(tr -d '\r' <SORAN.DEF | LC_ALL=C sed -n 's/.*=//p' | paste -sd ' ')
[ "$values" = " * 15 14 12 0 0 15 0 0 0 0 1" ] || fail "SORAN.DEF holds the values '$values'"
[ "$(head -c 28 SORAN.DEF | tail -c 2 | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "SORAN.DEF lines do not end in CR LF"
leftover=$(ls -A | grep -vxE "SORAN\\.DAT|SORAN\\.DEF|$dos_name\\.SRN|$dos_name\\.WRD|TEXT" | paste -sd ' ')
[ -z "$leftover" ] || fail "the start-up folder holds more: $leftover"
cmp -s "TEXT/$(basename "$source_file")" "$source_file" || fail "the source was changed"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the screenshots are in $kept"
  exit 1
fi
echo "the whole road in the window: all checks passed (screenshots in $kept)"
