#!/usr/bin/env bash
# Clippings in the real window, on a virtual display, driven only by real key presses: a story
# converted from the main menu, one column cut with RETURN at once on both prompts, then a range
# of columns across the middle of the spread, both read back in the clippings viewer. It checks
# the screen at every step (read off screenshots of the window), the .CUT file byte for byte,
# and that the desktop's clipboard holds the last clipping; the screenshots are kept in
# BUILD_DIR/screenshots/window_clippings.
#   window_clippings.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
build=$(cd "$1" && pwd)
soran="$build/src/soran"
screen_text="$build/tests/screen_text"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ ! -x "$soran" ]; then
  echo "skipped: the window host is not built (SORAN_SDL=OFF)"
  exit 0
fi
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v xclip >/dev/null; then
  echo "skipped: Xvfb, xdotool or xclip is not installed (scripts/install-deps installs them)"
  exit 0
fi

work=$(mktemp -d /tmp/soran-clip.XXXXXX)  # a short path: the chooser's paths have a bounded length
start="$work/start"
shots="$work/shots"
kept="$build/screenshots/window_clippings"
mkdir -p "$start/TEXT" "$shots" "$kept"

# A story of one column per line (each line ends in a full stop, which ends its column), so that
# the columns of page 1 are known: line 1 stands in column 72, line 9 in 48, line 10 in 45 on
# the right of the gutter, lines 11 and 12 in 36 and 33 on its left.
story=(
  '「一の列」です。' '二の列。' '三の列。' '四の列。' '五の列。' '六の列。' '七の列。' '八の列。'
  '九の列です。' '十は-です。' '十一の列。' '十二の列。' '十三の列。' '終わり。'
)
printf '%s\n' "${story[@]}" | iconv -f UTF-8 -t CP932 >"$start/TEXT/CLIPS.TXT"

# The clipping file the two cuts must leave, as Shift-JIS with CR LF: the header of page 1, a
# blank line, the columns in reading order in horizontal form (the bar of the dash as a hyphen
# and a space) padded with spaces to 42 bytes, and a closing blank line.
line42() {
  local bytes
  bytes=$(printf '%s' "$1" | iconv -f UTF-8 -t CP932)
  LC_ALL=C printf '%-42s\r\n' "$bytes"
}
clipping() {
  line42 '=-=-=-=-=-= 切り抜きページ   1 =-=-=-=-=-='
  line42 ''
  for column in "$@"; do line42 "$column"; done
  line42 ''
}
{
  clipping '「一の列」です。'
  clipping '九の列です。' '十は- です。' '十一の列。' '十二の列。'
} >"$work/EXPECTED.CUT"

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
press_times() { local key=$1; for _ in $(seq 1 "$2"); do keys "$key"; done; }

# --- The story converted from the main menu and shown at page 1.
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
press_times Down $((text_row - 4))
keys Return
shot chooser_text
source_row=$(row_of chooser_text "CLIPS.TXT")
[ -n "$source_row" ] || give_up "the chooser does not list CLIPS.TXT"
press_times Down $((source_row - 4))
keys Return
shot title
expect_row title 12 "タイトルを入れてください"
LC_ALL=C.UTF-8 xdotool type --delay 120 '列の話'
keys Return
wait_until 60 test -f SORAN.DAT || give_up "the conversion recorded no book in SORAN.DAT"
shot page
expect_row page 25 "$(printf '/ %3d' 1)"

# --- One column: the function menu from its button (two left of 次頁), 切り抜き four up from
# 中止, 切り抜きをする, then RETURN on both prompts.
keys Left Left Return
press_times Up 4
keys Return
shot clipping_menu
expect_row clipping_menu 18 "切り抜きをする"
expect_row clipping_menu 19 "切り抜きを見る"
expect_row clipping_menu 20 "切り抜きを削除"
keys Return
shot first_prompt
expect_row first_prompt 25 "切抜きをする先頭の行にカーソルを合わせリターンキーを押してください"
keys Return
shot last_prompt
expect_row last_prompt 25 "切抜きをする最後の行にカーソルを合わせリターンキーを押してください"
keys Return
wait_until 20 test -f CLIPS.CUT || fail "the first cut left no CLIPS.CUT"
shot after_first
grep -qF "切抜きをする" "$work/after_first.txt" && fail "after_first: the prompt is still shown"
first_clipboard=$(xclip -o -selection clipboard 2>/dev/null)
[ "$first_clipboard" = '「一の列」です。' ] || fail "the clipboard holds '$first_clipboard' after the first cut"

# --- A range across the middle: the menu opens on 切り抜き now; the start 8 columns left of
# 72 (column 48), the end three more to the left: 45, over the gutter to 36, then 33.
keys Return Return Return
press_times Left 8
keys Return
press_times Left 3
shot cutting_range
expect_row cutting_range 25 "最後の行にカーソルを合わせ"
keys Return
shot after_range

# --- The viewer: 切り抜きを見る, one below 切り抜きをする.
keys Return Return Down Return
shot viewer
expect_row viewer 6 "=-=-=-=-=-= 切り抜きページ   1 =-=-=-=-=-="
expect_row viewer 8 "「一の列」です。"
expect_row viewer 10 "=-=-=-=-=-= 切り抜きページ   1 =-=-=-=-=-="
expect_row viewer 12 "九の列です。"
expect_row viewer 13 "十は- です。"
expect_row viewer 14 "十一の列。"
expect_row viewer 15 "十二の列。"
expect_row viewer 22 "Rup/Rdown"
# Twelve lines and the empty one after them fit the window: DOWN scrolls nothing.
keys Down
shot viewer_down
diff -q <(sed -n 5,22p "$work/viewer.txt") <(sed -n 5,22p "$work/viewer_down.txt") >/dev/null || fail "viewer_down: DOWN moved a file shorter than the window"
keys Return
shot viewer_left
grep -qF "Rup/Rdown" "$work/viewer_left.txt" && fail "viewer_left: the viewer is still shown"

# --- The file and the clipboard.
cmp -s CLIPS.CUT "$work/EXPECTED.CUT" || {
  fail "CLIPS.CUT is not what the two cuts must leave:"
  diff <(od -c "$work/EXPECTED.CUT") <(od -c CLIPS.CUT) | head -n 12
}
expected_clipboard=$(printf '%s\n' '九の列です。' '十は- です。' '十一の列。' '十二の列。')
clipboard=$(xclip -o -selection clipboard 2>/dev/null)
[ "$clipboard" = "$expected_clipboard" ] || fail "the clipboard holds '$clipboard', not the last clipping"

# --- Quit the reader (the quit button left of 機能), answering yes, and end the program.
keys Left Return
shot quit_question
expect_row quit_question 25 "終了しますか？"
keys Return
shot main_menu
expect_row main_menu 17 "新規ファイル読書"
keys Down Down Down Return
for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  fail "the program did not end after 終了"
else
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "the program ended with exit status $status: $(cat "$work/stderr.txt")"
  pid=
fi
cmp -s CLIPS.CUT "$work/EXPECTED.CUT" || fail "CLIPS.CUT changed after the clippings were viewed"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the screenshots are in $kept"
  exit 1
fi
echo "clippings in the window: all checks passed (screenshots in $kept)"
