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
source "$(dirname "$0")/lib/window.sh"
window_script_begin "$1" window
choose_book "${2:-}"

start_display

# --- Start-up in an empty folder: the main menu.
start_window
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
press_times Down $((text_row - 4))
keys Return
shot chooser_text
expect_row chooser_text 25 "\\TEXT\\"
size=$(stat -c %s "$source_file")
source_row=$(row_of chooser_text "$(printf '%-13s%9s byte' "$dos_name.TXT" "$size")")
[ -n "$source_row" ] || give_up "the chooser does not list $dos_name.TXT with its size $size"
press_times Down $((source_row - 4))
keys Return

# --- A text of the convention is offered tidying first; then the title, typed through the
# input method over the one the text gives itself, and page 1.
answer_notation_question
shot title
expect_row title 12 "タイトルを入れてください"
LC_ALL=C.UTF-8 xdotool type --delay 120 "$title"
shot title_typed
expect_row title_typed 16 "$title"
keys Return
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
expect_exit

# --- The files the program keeps in its start-up folder.
has_record || fail "SORAN.DAT lost the page reached: $(iconv -f CP932 -t UTF-8 SORAN.DAT | tail -n 1)"
[ "$(grep -c . SORAN.DAT)" -eq 5 ] || fail "SORAN.DAT holds more than its header and one record"
values=$(tr -d '\r' <SORAN.DEF | LC_ALL=C sed -n 's/.*=//p' | paste -sd ' ')
[ "$values" = " * 15 14 12 0 0 15 0 0 0 0 1" ] || fail "SORAN.DEF holds the values '$values'"
[ "$(head -c 28 SORAN.DEF | tail -c 2 | od -An -tx1 | tr -d ' ')" = "0d0a" ] || fail "SORAN.DEF lines do not end in CR LF"
# A tidied book has its readings beside it.
if [ -f "$work/convert_notes.txt" ] && grep -q "notation" "$work/convert_notes.txt"; then
  grep -aq '^R 1 ' "$dos_name.RBY" || fail "no readings in $dos_name.RBY beside the tidied book"
fi
leftover=$(ls -A | grep -vxE "SORAN\\.DAT|SORAN\\.DEF|SORAN\\.VEW|$dos_name\\.SRN|$dos_name\\.WRD|$dos_name\\.RBY|TEXT" | paste -sd ' ')
[ -z "$leftover" ] || fail "the start-up folder holds more: $leftover"
cmp -s "TEXT/$(basename "$source_file")" "$source_file" || fail "the source was changed"

window_script_end
