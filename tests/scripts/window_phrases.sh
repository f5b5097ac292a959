#!/usr/bin/env bash
# A reference phrase in the real window, on a virtual display, driven only by real key presses:
# the sample story converted and opened, the first character of its first column marked as a
# phrase, an explanation typed in Japanese through the input method, the phrase viewed with its
# explanation, and the line of the phrase file checked byte for byte. It reads the screen off
# screenshots of the window and keeps them in BUILD_DIR/screenshots/window_phrases.
#   window_phrases.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
build=$(cd "$1" && pwd)
soran="$build/src/soran"
screen_text="$build/tests/screen_text"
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

source_file="$source_root/data/demo/SAMPLE.TXT" dos_name=SAMPLE title='見本の話'
phrase='灯'              # the first character of the first column of page 1
explanation='岬の灯台'   # typed through the input method

work=$(mktemp -d /tmp/soran-phrases.XXXXXX)  # a short path: the chooser's paths have a bounded length
start="$work/start"
shots="$work/shots"
kept="$build/screenshots/window_phrases"
mkdir -p "$start/TEXT" "$shots" "$kept"
cp "$source_file" "$start/TEXT/$(basename "$source_file")"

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
echo "leak:libdbus-1.so" >"$work/lsan"
export LSAN_OPTIONS="suppressions=$work/lsan${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

give_up() {
  fail "$*"
  echo "$failures check(s) failed; the screenshots so far are in $kept"
  exit 1
}

wait_until() {
  local seconds=$1; shift
  for _ in $(seq 1 $((seconds * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# F12 asks the window for a screenshot once it has dealt with every key before it. The picture
# is kept as NAME.png, its text as $work/NAME.txt.
shot() {
  local name=$1
  xdotool key F12
  wait_until 20 compgen -G "$shots/soran-*.png" >/dev/null || give_up "no screenshot came for $name"
  local file
  file=$(compgen -G "$shots/soran-*.png" | head -n 1)
  mv "$file" "$kept/$name.png"
  "$screen_text" "$kept/$name.png" >"$work/$name.txt" || give_up "cannot read the screenshot $name"
}

row() { sed -n "$2p" "$work/$1.txt"; }
expect_row() {
  row "$1" "$2" | grep -qF -- "$3" || fail "$1: row $2 does not show '$3' but '$(row "$1" "$2" | sed 's/  */ /g')'"
}
row_of() { grep -nF -- "$2" "$work/$1.txt" | head -n 1 | cut -d: -f1; }
keys() { xdotool key --clearmodifiers "$@"; }
press_down_times() { for _ in $(seq 1 "$1"); do keys Down; done; }

# --- The sample story converted from the chooser and opened at page 1.
cd "$start"
"$soran" --screenshots "$shots" >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
window=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1)
[ -n "$window" ] || give_up "the window did not appear: $(cat "$work/stderr.txt")"
xdotool windowfocus --sync "$window"
wait_until 20 test -f SORAN.DEF || fail "the main menu did not create SORAN.DEF"
keys Return
shot chooser
text_row=$(row_of chooser "<DIR> TEXT")
[ -n "$text_row" ] || give_up "the chooser does not list the folder TEXT"
press_down_times $((text_row - 4))
keys Return
shot chooser_text
source_row=$(row_of chooser_text "$dos_name.TXT")
[ -n "$source_row" ] || give_up "the chooser does not list $dos_name.TXT"
press_down_times $((source_row - 4))
keys Return
shot title
LC_ALL=C.UTF-8 xdotool type --delay 120 "$title"
keys Return
wait_until 60 test -f SORAN.DAT || give_up "the conversion recorded no book in SORAN.DAT"
shot page
expect_row page 3 "$phrase"
[ -f "$dos_name.WRD" ] || fail "opening the book did not create $dos_name.WRD"
[ -s "$dos_name.WRD" ] && fail "$dos_name.WRD is not empty for a book just made"

# --- "参照語句を設定": the menu button (two left of 次頁), the menu opening on 中止, two up to
# 参照語句, its sub-menu opening on 中止, one up.
keys Left Left Return Up Up Return Up Return
shot set_prompt
expect_row set_prompt 25 "語句の先頭にカーソルを合わせリターンキー"
keys Return Return
shot set_window
expect_row set_window 7 "【$phrase】"
expect_row set_window 9 "内容："
LC_ALL=C.UTF-8 xdotool type --delay 120 "$explanation"
shot set_typed
expect_row set_typed 9 "内容：$explanation"
keys Return Return
shot set_question
expect_row set_question 13 "正しいですか？"
expect_row set_question 13 "は  い"
keys Return
has_line() { [ -s "$dos_name.WRD" ]; }
wait_until 20 has_line || fail "yes added no line to $dos_name.WRD"
shot set_next
expect_row set_next 25 "語句の先頭にカーソルを合わせリターンキー"
keys Escape

# --- "参照語句を見る": the menu opens on its first item now, five down to 参照語句, whose
# sub-menu opens on 参照語句を設定, one up.
keys Return Down Down Down Down Down Return Up Return
shot view
expect_row view 25 "反転カーソルを移動してリターンキーを押してください"
keys Return
shot view_window
expect_row view_window 7 "【$phrase】"
expect_row view_window 9 "内容：$explanation"
expect_row view_window 25 "何かキーを押してください"
keys space Escape
shot view_left
expect_row view_left 25 "Page"

# --- The line of the phrase file, byte for byte: page 1, column 72, rows 3 to 3.
{
  printf '1,72,3,3\t'
  printf '%s' "$phrase" | iconv -f UTF-8 -t CP932
  printf '\t'
  printf '%s' "$explanation" | iconv -f UTF-8 -t CP932
  printf '\t\r\n'
} >"$work/EXPECTED.WRD"
cmp -s "$dos_name.WRD" "$work/EXPECTED.WRD" ||
  fail "$dos_name.WRD holds $(od -An -tx1 "$dos_name.WRD" | tr -s ' \n' ' '), not $(od -An -tx1 "$work/EXPECTED.WRD" | tr -s ' \n' ' ')"
[ -e "$dos_name.\$\$\$" ] && fail "the scratch file $dos_name.\$\$\$ was left behind"

# --- Quit (the button left of 機能, yes), then 終了 from the main menu (UP from its first item).
keys Left Return Return
wait_until 20 grep -q "$dos_name.SRN" SORAN.DAT || fail "quitting recorded nothing"
shot main_menu
keys Up Return
for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  fail "the program did not end after 終了"
else
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "the program ended with exit status $status: $(cat "$work/stderr.txt")"
  pid=
fi
cmp -s "$dos_name.WRD" "$work/EXPECTED.WRD" || fail "$dos_name.WRD changed after the reader was left"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the screenshots are in $kept"
  exit 1
fi
echo "a reference phrase in the window: all checks passed (screenshots in $kept)"
