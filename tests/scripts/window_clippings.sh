#!/usr/bin/env bash
# Clippings in the real window, on a virtual display, driven only by real key presses: a story
# converted from the main menu, one column cut with RETURN at once on both prompts, then a range
# of columns across the middle of the spread, both read back in the clippings viewer. It checks
# the screen at every step (read off screenshots of the window), the .CUT file byte for byte,
# and that the desktop's clipboard holds the last clipping; the screenshots are kept in
# BUILD_DIR/screenshots/window_clippings.
#   window_clippings.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/window.sh"
window_script_begin "$1" window_clippings xclip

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

start_display

# --- The story converted from the main menu and shown at page 1.
start_window
convert_from_menu CLIPS.TXT 列の話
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
expect_exit

window_script_end
