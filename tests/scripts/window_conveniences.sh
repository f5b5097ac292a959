#!/usr/bin/env bash
# The window's conveniences in the real window, on a virtual display with a window manager,
# driven by xdotool: the mouse wheel turns the reader's pages and the chooser's as the roll keys
# do; clicks press the reader's buttons and choose the items of its menu; a resized window shows
# the frame at the largest whole scale that fits, centred on black;
# F11 switches to the whole screen and back; the title bar names the book being read. Pictures
# of the whole window (not only the frame) are kept in BUILD_DIR/screenshots/window_conveniences.
#   window_conveniences.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/window.sh"
build=$(cd "$1" && pwd)
soran="$build/src/soran"
convert="$build/tools/soran-convert"
screen_text="$build/tests/screen_text"
window_picture="$build/tests/window_picture"
failures=0

if [ ! -x "$soran" ]; then
  echo "skipped: the window host is not built (SORAN_SDL=OFF)"
  exit 0
fi
[ -x "$window_picture" ] || { echo "FAIL: tests/window_picture is not built (it needs the X11 headers, libx11-dev)"; exit 1; }
for tool in Xvfb xdotool xprop openbox iconv; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps installs it)"; exit 1; }
done

work=$(mktemp -d /tmp/soran-window.XXXXXX)
shots="$work/shots"
kept="$build/screenshots/window_conveniences"
mkdir -p "$work/start" "$shots" "$kept"
rm -f "$kept"/*.png

# The screen of the display: full screen must fill it.
screen_w=1920
screen_h=1300
pid=
trap window_script_cleanup EXIT
start_display "${screen_w}x${screen_h}"
# Full screen is the window manager's to grant.
openbox --sm-disable >/dev/null 2>&1 &
manager=$!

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
keys() { xdotool key --clearmodifiers "$@"; }
# The title in X's older property as well: COMPOUND_TEXT, which xprop reads back in a UTF-8 locale
# (UTF-8 bytes labelled as Latin-1 would read back as other characters).
legacy_title_is() {
  local got
  got=$(LC_ALL=C.UTF-8 xprop -id "$window" WM_NAME)
  [ "$got" = "WM_NAME(COMPOUND_TEXT) = \"$1\"" ] || fail "WM_NAME is '$got', not '$1' as COMPOUND_TEXT"
}
size_is() { [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "$1" ]; }
wheel() {  # wheel DIRECTION TIMES: 5 is a notch towards the person, 4 away from them
  xdotool mousemove --window "$window" 400 300
  for _ in $(seq 1 "$2"); do xdotool click "$1"; sleep 0.1; done
}
# The whole window as it stands, with the frame the program shows at the same moment: the window
# must show that frame at scale $2 from ($3, $4) on black.
window_shows() {
  local name=$1 scale=$2 left=$3 top=$4 placed=
  for _ in 1 2 3; do  # the clock may turn a minute between the two pictures: take them again
    shot "$name-frame"
    "$window_picture" "$window" "$kept/$name.png" || give_up "cannot take a picture of the window for $name"
    placed=$("$window_picture" --check "$kept/$name.png" "$kept/$name-frame.png") && break
  done
  [ "$(head -n 1 <<<"$placed")" = "scale $scale left $left top $top" ] ||
    fail "$name: the frame is not at scale $scale from ($left, $top): $placed"
  [ "$(wc -l <<<"$placed")" -eq 1 ] || fail "$name: $(tail -n 1 <<<"$placed")"
}

# A book of five pages, and forty texts for the chooser to list over two pages.
for i in $(seq 1 95); do printf '第%d行です。\n' "$i"; done | iconv -f UTF-8 -t CP932 >"$work/story.txt"
"$convert" "$work/story.txt" "$work/start/NOVEL.SRN" >/dev/null || give_up "soran-convert could not make the book"
for i in $(seq -w 1 40); do printf 'x\n' >"$work/start/F$i.TXT"; done

cd "$work/start"
"$soran" --scale 2 --screenshots "$shots" NOVEL.SRN >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
window=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1)
[ -n "$window" ] || give_up "the window did not appear: $(cat "$work/stderr.txt")"
xdotool windowactivate --sync "$window" 2>/dev/null
xdotool windowfocus --sync "$window"
wait_until 10 size_is 1280x800 || fail "the window did not open at 1280 x 800"

# --- The title bar and the wheel in the reader.
shot page_1
expect_row page_1 25 "Page    5 /   1"
name=$(xprop -id "$window" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')
# A book with no record takes the title its first column holds.
[ "$name" = "第1行です。 - そらん！" ] || fail "the title bar shows '$name' while NOVEL.SRN is read"
legacy_title_is "第1行です。 - そらん！"
wheel 5 1
shot wheel_towards
expect_row wheel_towards 25 "Page    5 /   2"
wheel 5 2
shot wheel_towards_twice
expect_row wheel_towards_twice 25 "Page    5 /   4"
wheel 4 1
shot wheel_away
expect_row wheel_away 25 "Page    5 /   3"

# --- Clicks, at scale 2: the buttons of the bottom line press, the items of the function menu
# choose. The middle of the cell at column C, row R of the screen is at (16C - 8, 32R - 16).
click_cell() {
  xdotool mousemove --window "$window" $((16 * $1 - 8)) $((32 * $2 - 16)) click 1
}
# Screenshot $1, taken again until row $2 shows $3 (a loaded machine may take a while to answer a
# click), then checked; the next click waits for it, so that it lands on the screen it is meant for.
shows() {
  for _ in $(seq 1 40); do
    shot "$1"
    row "$1" "$2" | grep -qF -- "$3" && return 0
    sleep 0.25
  done
  expect_row "$1" "$2" "$3"
}
click_cell 52 25  # 機　能
shows click_function_menu 14 "ジャンプ"
click_cell 36 14  # ジャンプ
shows click_jump_menu 19 "先頭ページへジャンプ"
click_cell 45 19
shows click_first_page 25 "Page    5 /   1"
click_cell 70 25  # 次　頁
shows click_next 25 "Page    5 /   2"
click_cell 61 25  # 前　頁
shows click_previous 25 "Page    5 /   1"
click_cell 70 25
shows click_next_once_more 25 "Page    5 /   2"
click_cell 70 25
shows click_next_twice 25 "Page    5 /   3"

# --- Resizing: moved to the top-left corner first, so that all of it stands on the screen.
xdotool windowmove --sync "$window" 0 0
xdotool windowsize --sync "$window" 1000 880
wait_until 10 size_is 1000x880 || fail "the window did not take 1000 x 880"
window_shows resized_1000x880 1 180 240
xdotool windowsize --sync "$window" 1910 1210
wait_until 10 size_is 1910x1210 || fail "the window did not take 1910 x 1210"
window_shows resized_1910x1210 2 315 205

# --- F11: the whole screen, then the window as it was.
keys F11
wait_until 10 size_is "${screen_w}x${screen_h}" || fail "F11 did not make the window fill the screen"
# 1920 x 1300: the largest picture of the frame's proportions is 1920 x 1200, a whole scale.
window_shows full_screen 3 0 50
keys F11
wait_until 10 size_is 1910x1210 || fail "F11 again did not bring the window back to 1910 x 1210"
xdotool windowsize --sync "$window" 1280 800
wait_until 10 size_is 1280x800 || fail "the window did not take 1280 x 800 again"
window_shows window_again 2 0 0

# --- The reader left (quit button, yes): the main menu, and the title bar names no book.
keys Left Left Left Return Return
shot main_menu
expect_row main_menu 17 "新規ファイル読書"
name=$(xprop -id "$window" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')
[ "$name" = "そらん！" ] || fail "the title bar shows '$name' at the main menu"
legacy_title_is "そらん！"

# --- The wheel in the file chooser: a page of the listing on, and back.
keys Return
shot chooser
grep -qF "F01.TXT" "$work/chooser.txt" || fail "the chooser does not list F01.TXT first"
wheel 5 1
shot chooser_next_page
grep -qF "F01.TXT" "$work/chooser_next_page.txt" && fail "the wheel towards the person did not show the next page of the listing"
grep -qF "F25.TXT" "$work/chooser_next_page.txt" || fail "the next page of the listing does not show F25.TXT"
wheel 4 1
shot chooser_back
grep -qF "F01.TXT" "$work/chooser_back.txt" || fail "the wheel away did not bring the first page of the listing back"
keys Escape
shot main_menu_again
expect_row main_menu_again 17 "新規ファイル読書"
keys Up Return
for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then
  fail "the program did not end from the main menu"
else
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/stderr.txt")"
  pid=
fi
# The book given by its name is recorded under its full DOS path (the temporary folder as its
# alias) at the page reached.
records=$(tail -n +5 SORAN.DAT | tr -d '\r' | iconv -f CP932 -t UTF-8)
[[ "$records" == '  3,  5,A:\'*'\START\NOVEL.SRN,第1行です。' ]] || fail "the history holds '$records'"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the screenshots are in $kept"
  exit 1
fi
echo "the window's conveniences: all checks passed (screenshots in $kept)"
