#!/usr/bin/env bash
# The reader's bottom-row screens in the real window, on a virtual display, driven only by real
# key presses: a book converted from the main menu, a jump to a chosen page, a short automatic
# turning with the interval set on the slider, the paper colour and the text colour changed, and
# the reader left. It checks what the screen shows at every step (read off screenshots of the
# window), the paper colour in the pictures, the page recorded in SORAN.DAT and the settings in
# SORAN.DEF, and keeps the screenshots in BUILD_DIR/screenshots/window_reader.
#   window_reader_screens.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/window.sh"
window_script_begin "$1" window_reader
choose_book "${2:-}"
[ "$pages" -ge 2 ] || { echo "FAIL: the book has fewer than two pages"; exit 1; }

start_display

expect_no_row_text() {
  row "$1" "$2" | grep -qF -- "$3" && fail "$1: row $2 still shows '$3'"
}

# The page number that screenshot $1 shows on its page line.
page_of() { row "$1" 25 | sed -n 's/.*Page *[0-9]* \/ *\([0-9]*\).*/\1/p'; }

# The colour (RRGGBB) of pixel ($2, $3) of screenshot $1, read with Python when it is there.
pixel() {
  python3 - "$kept/$1.png" "$2" "$3" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
x, y = int(sys.argv[2]), int(sys.argv[3])
pos, idat, width, height = 8, b"", 0, 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        assert depth == 8 and colour == 2, "not an 8-bit RGB picture"
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw, stride, prev = zlib.decompress(idat), width * 3, bytearray(width * 3)
for r in range(y + 1):
    line = raw[r * (stride + 1):(r + 1) * (stride + 1)]
    kind, cur = line[0], bytearray(line[1:])
    for i in range(stride):
        a = cur[i - 3] if i >= 3 else 0
        b = prev[i]
        c = prev[i - 3] if i >= 3 else 0
        if kind == 1: cur[i] = (cur[i] + a) & 255
        elif kind == 2: cur[i] = (cur[i] + b) & 255
        elif kind == 3: cur[i] = (cur[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    prev = cur
print("%02X%02X%02X" % tuple(prev[x * 3:x * 3 + 3]))
EOF
}
# Screenshot $1 shows the colour $4 at pixel ($2, $3).
expect_pixel() {
  command -v python3 >/dev/null || return 0
  local seen
  seen=$(pixel "$1" "$2" "$3") || { fail "$1: cannot read pixel ($2, $3)"; return; }
  [ "$seen" = "$4" ] || fail "$1: pixel ($2, $3) is $seen, not $4"
}
PAPER_X=100 PAPER_Y=20    # a point of the left page above the text rows

# --- Start-up, and a new book as a person makes it: the chooser, the folder TEXT, the title.
start_window
convert_from_menu "$dos_name.TXT" "$title"
expect_page page 1
expect_pixel page $PAPER_X $PAPER_Y FFEECC   # the paper colour of the initial settings

# --- The jump: the function menu from its button (two to the left of 次頁), "ジャンプ", and
# "指定ページへジャンプ" one down from the sub-menu's "中止". UP goes ten on, LEFT one back.
target=$(( (pages < 11 ? pages : 11) - 1 ))
keys Left Left Return Down Down Return Down Return
shot jump
expect_row jump 25 "$(printf 'Page  %3d /   1' "$pages")"
expect_row jump 25 "←:前    →:後   ↑:10page後  ↓:10page前   CR:決定"
keys Escape Up Left
shot jump_moved
expect_row jump_moved 25 "$(printf 'Page  %3d / %3d' "$pages" "$target")"
keys Return
shot jumped
expect_page jumped "$target"
expect_no_row_text jumped 25 "CR:決定"

# --- Automatic turning: the menu opens on its first item now; "自動改頁" is two down. The
# slider starts at 15 seconds; 13 times LEFT makes it 2.
keys Return Down Down Return
shot slider
# (Where the yellow frame crosses the reversed bar, a glyph may not read back: 速 does not.)
expect_row slider 25 "自動改ページ"
expect_row slider 25 "→ 遅い       15秒    CR:決定  ESC:中止"
press_times Left 13
shot slider_2
expect_row slider_2 25 "遅い        2秒"
keys Return
shot turning
expect_row turning 25 "毎2秒 自動改ページ実行中"
expect_row turning 25 "Anykey:中止"
sleep 5
keys x
shot turned
reached=$(page_of turned)
expected_least=$(( target + 2 < pages ? target + 2 : pages ))
if [ -z "$reached" ] || [ "$reached" -lt "$expected_least" ] || [ "$reached" -gt "$pages" ]; then
  fail "turned: five seconds of turning every 2 seconds from page $target reached page '${reached}'"
  reached=$target
fi
expect_page turned "$reached"
expect_no_row_text turned 25 "実行中"
expect_row turned 25 "機  能"

# --- The paper colour: the menu opens on "自動改頁"; "色変更" is four down and its sub-menu
# starts on "背景色". Red down twice, then green up once: the paper shows 0xFDC at once.
keys Return Down Down Down Down Return Return
shot background
expect_row background 25 "背景色   R15 G14 B12"
keys Down Down Right Up
shot background_changed
expect_row background_changed 25 "背景色   R13 G15 B12"
expect_pixel background_changed $PAPER_X $PAPER_Y DDFFCC
keys Return
shot background_done
expect_no_row_text background_done 25 "背景色"
expect_page background_done "$reached"

# --- The text colour: the menu opens on its first item; "色変更" is six down, its sub-menu on
# "背景色", and "文字色" one below. Up twice: red.
keys Return
press_times Down 6
keys Return Down Return
shot text_colour
expect_row text_colour 25 "文字色   0"
keys Up Up
shot text_colour_2
expect_row text_colour_2 25 "文字色   2"
expect_page text_colour_2 "$reached"
keys Return
shot colours_done
expect_no_row_text colours_done 25 "文字色"
expect_page colours_done "$reached"
expect_pixel colours_done $PAPER_X $PAPER_Y DDFFCC

# --- Quit from the button left of 機能, answering yes; then end the program from the main menu.
keys Left Return
shot quit_question
expect_row quit_question 25 "終了しますか？"
keys Return
record="$(printf '%3d,%3d,%s,%s' "$reached" "$pages" "$dos_name.SRN" "$title")"
has_record() { iconv -f CP932 -t UTF-8 SORAN.DAT 2>/dev/null | tr -d '\r' | grep -qxF "$record"; }
wait_until 20 has_record || fail "SORAN.DAT does not hold '$record': $(iconv -f CP932 -t UTF-8 SORAN.DAT | tail -n 1)"
shot main_menu
expect_row main_menu 17 "新規ファイル読書"
keys Down Down Down Return
expect_exit

# --- The settings the reader saved: red 13, green 15, blue 12, text colour 2, turning every 2
# seconds; the rest as they were.
values=$(tr -d '\r' <SORAN.DEF | LC_ALL=C sed -n 's/.*=//p' | paste -sd ' ')
[ "$values" = " * 13 15 12 2 0 2 0 0 0 0 1" ] || fail "SORAN.DEF holds the values '$values'"
has_record || fail "SORAN.DAT lost the page reached"
leftover=$(ls -A | grep -vxE "SORAN\\.DAT|SORAN\\.DEF|SORAN\\.VEW|$dos_name\\.SRN|$dos_name\\.WRD|$dos_name\\.RBY|TEXT" | paste -sd ' ')
[ -z "$leftover" ] || fail "the start-up folder holds more: $leftover"

window_script_end
