#!/usr/bin/env bash
# A reference phrase in the real window, on a virtual display, driven only by real key presses:
# the sample story converted and opened, the first character of its first column marked as a
# phrase, an explanation typed in Japanese through the input method, the phrase viewed with its
# explanation, and the line of the phrase file checked byte for byte. It reads the screen off
# screenshots of the window and keeps them in BUILD_DIR/screenshots/window_phrases.
#   window_phrases.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/window.sh"
window_script_begin "$1" window_phrases

source_file="$source_root/data/demo/SAMPLE.TXT" dos_name=SAMPLE title='見本の話'
phrase='灯'              # the first character of the first column of page 1
explanation='岬の灯台'   # typed through the input method

cp "$source_file" "$start/TEXT/$(basename "$source_file")"

start_display

# --- The sample story converted from the chooser and opened at page 1.
start_window
convert_from_menu "$dos_name.TXT" "$title"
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
expect_exit

window_script_end
