#!/usr/bin/env bash
# soran started on a file and in a start-up folder, as a file manager or a person at a terminal
# starts it: a file that does not exist, a folder and a file that cannot be read are refused in
# one line with exit status 1 and nothing made; --folder makes a new folder and starts there,
# --user-folder starts in the user's data folder; a text goes through the title entry and the
# conversion to the reader, a book opens at the page of its record, and the main menu follows
# both. The screens are read off screenshots of the window (kept in
# BUILD_DIR/screenshots/start_on_file), the history off SORAN.DAT.
#   start_on_file.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/window.sh"
build=$(cd "$1" && pwd)
soran="$build/src/soran"
screen_text="$build/tests/screen_text"
failures=0

if [ ! -x "$soran" ]; then
  echo "skipped: the window host is not built (SORAN_SDL=OFF)"
  exit 0
fi
for tool in Xvfb xdotool xprop iconv; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps installs it)"; exit 1; }
done

work=$(mktemp -d /tmp/soran-start.XXXXXX)  # a short path: the history keeps 80 bytes of one
shots="$work/shots"
kept="$build/screenshots/start_on_file"
mkdir -p "$work/here" "$work/texts" "$shots" "$kept"
rm -f "$kept"/*.png

pid=
trap window_script_cleanup EXIT
start_display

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
title() { xprop -id "$window" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//'; }
records() { tail -n +5 "$1" | iconv -f CP932 -t UTF-8 | tr -d '\r'; }

# Starts soran with these arguments (in the current folder) and waits for its window. The page
# line of the reader reads "Page  TOTAL /  PAGE".
start() {
  "$soran" --screenshots "$shots" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  pid=$!
  window=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] || give_up "the window did not appear for '$*': $(cat "$work/stderr.txt")"
  xdotool windowfocus --sync "$window"
}
# From the main menu: UP wraps round to the last item, which ends the program with status 0.
end_from_main_menu() {
  keys Up Return
  for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$1: the program did not end from the main menu"
  else
    wait "$pid"
    local status=$?
    [ "$status" -eq 0 ] || fail "$1: the program ended with status $status: $(cat "$work/stderr.txt")"
  fi
  pid=
}

# --- What cannot be opened: one line, status 1, no folder made, nothing left where it started.
printf 'x\n' >"$work/texts/locked.txt"
chmod 000 "$work/texts/locked.txt"  # no read bit: refused for the administrator too
refuse() {
  local name=$1 file=$2 reason=$3
  (cd "$work/here" && "$soran" --folder "$work/made-$name" "$file" >"$work/out-$name" 2>"$work/err-$name")
  local status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
  [ "$(wc -l <"$work/err-$name")" -eq 1 ] || fail "$name: standard error is not one line: $(cat "$work/err-$name")"
  grep -q "^soran: .*$reason" "$work/err-$name" || fail "$name: the message is '$(cat "$work/err-$name")'"
  grep -qF -- "$file" "$work/err-$name" || fail "$name: the message does not name $file"
  [ -s "$work/out-$name" ] && fail "$name: something on standard output"
  [ -e "$work/made-$name" ] && fail "$name: the start-up folder was made"
  [ -z "$(ls -A "$work/here")" ] || fail "$name: files were made where it started: $(ls -A "$work/here")"
}
refuse missing "$work/texts/nothing.txt" "there is no file"
refuse folder "$work/texts" "is a folder"
refuse unreadable "$work/texts/locked.txt" "cannot read"
refuse relative-missing "nothing.txt" "there is no file"

# A name with control characters in it is shown with them written out: an escape sequence in a
# file name must not reach the terminal (it could set the terminal's title, or worse).
hostile="$work/texts/"$'\e]0;X\a'".txt"
(cd "$work/here" && "$soran" "$hostile" >"$work/out-hostile" 2>"$work/err-hostile")
grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/err-hostile" && fail "a control character of a name reached standard error"
grep -qF 'there is no file' "$work/err-hostile" && grep -qF '\x1B]0;X\x07.txt' "$work/err-hostile" ||
  fail "the name with control characters is shown as '$(cat -v "$work/err-hostile")'"

# Under a file size limit the program is not ended by the first write that passes it: the write
# fails as on a full disk, and the program goes on to say so.
bash -c 'ulimit -f 0; exec "$@"' limited "$soran" --folder "$work/limited" >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
wait_until 20 sh -c "! kill -0 $pid 2>/dev/null || xdotool search --pid $pid >/dev/null 2>&1"
sleep 1
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"; wait "$pid" 2>/dev/null
else
  wait "$pid"; fail "under a file size limit the program ended with status $?"
fi
pid=

# --- --folder on a new folder: made, with the settings in it, and nothing where it started.
cd "$work/here" && start --folder "$work/new/deeper"; cd "$work"
wait_until 20 test -f "$work/new/deeper/SORAN.DEF" || fail "--folder: no SORAN.DEF in the new folder"
shot folder_main_menu
expect_row folder_main_menu 17 "新規ファイル読書"
[ "$(title)" = "そらん！" ] || fail "the title at the main menu is '$(title)'"
end_from_main_menu "--folder"
[ -z "$(ls -A "$work/here")" ] || fail "--folder: files were made where it started: $(ls -A "$work/here")"

# --- --user-folder: $XDG_DATA_HOME/soran, made when missing.
# Its chooser starts in the user's home, not among the program's own files.
mkdir -p "$work/myhome"
cd "$work/here" && HOME="$work/myhome" XDG_DATA_HOME="$work/xdg" start --user-folder; cd "$work"
wait_until 20 test -f "$work/xdg/soran/SORAN.DEF" || fail "--user-folder: no SORAN.DEF in \$XDG_DATA_HOME/soran"
keys Return
shot user_folder_chooser
expect_row user_folder_chooser 25 '\MYHOME\'
keys Escape
end_from_main_menu "--user-folder"

# --- A text of 95 lines (five pages), named relative to where soran starts: the title entry,
# the conversion, the reader at page 1; turned to page 3 and left, the main menu follows.
for i in $(seq 1 95); do printf '第%d行です。\n' "$i"; done | iconv -f UTF-8 -t CP932 >"$work/texts/story.txt"
cd "$work/texts" && start --folder "$work/start" story.txt; cd "$work"
shot title_entry
expect_row title_entry 12 "タイトルを入れてください"
expect_row title_entry 11 "そらん！"
xdotool type --delay 100 'Tale'
keys Return
wait_until 60 test -f "$work/start/STORY.SRN" || give_up "the text was not converted into STORY.SRN"
shot text_page_1
expect_row text_page_1 25 "Page    5 /   1"
[ "$(title)" = "Tale - そらん！" ] || fail "the title while reading is '$(title)'"
keys Next Next
shot text_page_3
expect_row text_page_3 25 "Page    5 /   3"
keys Left Left Left Return Return  # the quit button, and yes
shot text_main_menu
expect_row text_main_menu 17 "新規ファイル読書"
[ "$(title)" = "そらん！" ] || fail "the title after the reader is '$(title)'"
[ "$(records "$work/start/SORAN.DAT")" = "  3,  5,STORY.SRN,Tale" ] ||
  fail "after the text the history holds '$(records "$work/start/SORAN.DAT")'"
end_from_main_menu "the text"

# --- The book: it opens at the page of its record; one page on, left, the main menu follows.
cd "$work/here" && start --folder "$work/start" "$work/start/STORY.SRN"; cd "$work"
shot book_page_3
expect_row book_page_3 25 "Page    5 /   3"
[ "$(title)" = "Tale - そらん！" ] || fail "the title while reading the book is '$(title)'"
keys Next
shot book_page_4
expect_row book_page_4 25 "Page    5 /   4"
keys Left Left Left Return Return
shot book_main_menu
expect_row book_main_menu 17 "新規ファイル読書"
[ "$(records "$work/start/SORAN.DAT")" = "  4,  5,STORY.SRN,Tale" ] ||
  fail "after the book the history holds '$(records "$work/start/SORAN.DAT")'"
end_from_main_menu "the book"
[ -z "$(ls -A "$work/here")" ] || fail "files were made where it started: $(ls -A "$work/here")"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; the screenshots are in $kept"
  exit 1
fi
echo "starting on a file and in a folder: all checks passed (screenshots in $kept)"
