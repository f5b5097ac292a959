# What the scripts that drive the real window share: a virtual display of their own, the program
# started in a fresh folder and focused, screenshots taken with F12 and read back as text, and
# the checks on them. Sourced by tests/scripts/window_*.sh after `set -uo pipefail`:
#
#   source "$(dirname "$0")/lib/window.sh"
#   window_script_begin BUILD_DIR NAME [TOOL ...]   # skips (exit 0) when the window or a tool is missing
#   ... prepare "$start" (the start-up folder) ...
#   start_display
#   start_window                                    # the program in "$start"
#   keys Return; shot chooser; expect_row chooser 25 "PATH"
#   window_script_end
#   wait_until SECONDS COMMAND ...                  # from wait.sh
#
# A script with checks of its own before the display (or that must fail, not skip, without a
# tool) sets `work` itself and calls `trap window_script_cleanup EXIT` and `start_display`.
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# Sets build, soran, screen_text, convert, source_root, work (a short scratch folder), start (the
# start-up folder, with a TEXT folder in it), shots (where the window writes its screenshots) and
# kept (BUILD_DIR/screenshots/NAME, where they are kept). Skips the script, as passed, when the
# window host is not built or Xvfb, xdotool or one of the TOOLs is not installed.
window_script_begin() {
  build=$(cd "$1" && pwd)
  local name=$2
  shift 2
  soran="$build/src/soran"
  screen_text="$build/tests/screen_text"
  convert="$build/tools/soran-convert"
  source_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
  failures=0
  pid=
  xvfb=
  if [ ! -x "$soran" ]; then
    echo "skipped: the window host is not built (SORAN_SDL=OFF)"
    exit 0
  fi
  local tool
  for tool in Xvfb xdotool "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (scripts/install-deps installs it)"
      exit 0
    fi
  done
  # A short path: the chooser's paths have a bounded length.
  work=$(mktemp -d "/tmp/soran-$name.XXXXXX")
  start="$work/start"
  shots="$work/shots"
  kept="$build/screenshots/$name"
  mkdir -p "$start/TEXT" "$shots" "$kept"
  # The page as the machine drew it, without readings beside the text: the screen is read back
  # glyph by glyph and compared with the book's text (the printed look has tests of its own).
  printf 'page=machine\r\n' >"$start/SORAN.VEW"
  trap window_script_cleanup EXIT
}

# Ends what the script started (the program, a window manager in `manager`, the display) and
# removes its scratch folder, whatever permissions a test left on it.
window_script_cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  [ -n "${manager:-}" ] && kill "$manager" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work"
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Stops the run at a failure that leaves nothing sensible to check after it.
give_up() {
  fail "$*"
  echo "$failures check(s) failed; the screenshots so far are in $kept"
  exit 1
}

# The end of a script: its verdict.
window_script_end() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; the screenshots are in $kept"
    exit 1
  fi
  echo "all checks passed; the screenshots are in $kept"
}

# A display of our own on the first free number, of $1 (WIDTHxHEIGHT, 1400x900 by default).
start_display() {
  local fifo="$work/displayfd" number size=${1:-1400x900}
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 10 number <"$fifo"
  [ -n "${number:-}" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # In a sanitizer build: the D-Bus library that SDL uses frees its last buffer only at the end
  # of the process, which the leak checker would call a leak of ours; its count of suppressed
  # leaks would go to standard error.
  echo "leak:libdbus-1.so" >"$work/lsan"
  export LSAN_OPTIONS="suppressions=$work/lsan:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# Starts the program in "$start" with screenshots going to "$shots", waits for its window and
# focuses it; sets pid and window. Its output goes to $work/stdout.txt and $work/stderr.txt.
start_window() {
  cd "$start" || give_up "cannot enter $start"
  "$soran" --screenshots "$shots" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt" &
  pid=$!
  window=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] || give_up "the window did not appear: $(cat "$work/stderr.txt")"
  xdotool windowfocus --sync "$window"
}

# F12 asks the window for a screenshot, which it takes once it has dealt with every key and
# click before it. The picture is kept as NAME.png, its text as $work/NAME.txt.
shot() {
  local name=$1 file
  xdotool key F12
  wait_until 20 compgen -G "$shots/soran-*.png" >/dev/null || give_up "no screenshot came for $name"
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

keys() { xdotool key --clearmodifiers "$@"; }
press_times() { local key=$1; for _ in $(seq 1 "$2"); do keys "$key"; done; }  # key $1, $2 times

# After the keys that end the program: it ends within ten seconds, with exit status 0.
expect_exit() {
  for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the program did not end"
    return
  fi
  wait "$pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "the program ended with exit status $status: $(cat "$work/stderr.txt")"
  pid=
}

# The book of the run: 坊っちゃん from the corpus folder $1 (by default the repository's
# tests/corpus). Sets source_file, dos_name and title, puts the source in
# "$start/TEXT", and makes $work/EXPECTED.SRN as the batch converter makes it from the same
# source with the initial settings, with its number of pages in `pages`: the book the window
# makes must be the same, and its pages are what the window must show.
choose_book() {
  local corpus=${1:-$source_root/tests/corpus}
  source_file="$corpus/novels/botchan.txt" dos_name=BOTCHAN title='坊っちゃん'
  [ -f "$source_file" ] || give_up "the corpus text $source_file is not there"
  cp "$source_file" "$start/TEXT/$(basename "$source_file")"
  "$convert" "$source_file" "$work/EXPECTED.SRN" >"$work/convert.txt" 2>"$work/convert_notes.txt" ||
    give_up "soran-convert failed"
  pages=$(sed -n 's/.*: \([0-9]*\) pages$/\1/p' "$work/convert.txt")
}

# After the title: the question whether the notation is to be tidied, when soran-convert tidied
# the expected book; RETURN takes its default, yes.
answer_notation_question() {
  [ -f "$work/convert_notes.txt" ] && grep -q "notation" "$work/convert_notes.txt" || return 0
  shot notation_question
  expect_row notation_question 10 "青空文庫の注記を"
  keys Return
}

# Screenshot $1 shows page $2 of the expected book: the page line, and rows 3 to 23 as the page
# is set (a full-width space looks like two spaces on the screen).
expect_page() {
  expect_row "$1" 25 "$(printf 'Page  %3d / %3d' "$pages" "$2")"
  if ! diff <(sed -n '3,23p' "$work/$1.txt" | sed 's/ *$//') \
            <("$convert" --show-page "$2" "$work/EXPECTED.SRN" | sed 's/　/  /g; s/ *$//') >"$work/diff.txt"; then
    fail "$1: the text is not that of page $2:"
    head -n 12 "$work/diff.txt"
  fi
}

# A new book as a person makes it, from the main menu of a program just started: the chooser,
# the folder TEXT, the source $1 (its 8.3 name), the title $2 typed through the input method, and
# the conversion, until the book is recorded in SORAN.DAT; then the screenshot "page". A text of
# the public-domain library's convention is offered tidying, and tidied when soran-convert
# tidied it for the expected book.
convert_from_menu() {
  local source_name=$1 book_title=$2 text_row source_row
  wait_until 20 test -f SORAN.DEF || fail "the main menu did not create SORAN.DEF"
  keys Return
  shot chooser
  text_row=$(row_of chooser "<DIR> TEXT")
  [ -n "$text_row" ] || give_up "the chooser does not list the folder TEXT"
  press_times Down $((text_row - 4))
  keys Return
  shot chooser_text
  source_row=$(row_of chooser_text "$source_name")
  [ -n "$source_row" ] || give_up "the chooser does not list $source_name"
  press_times Down $((source_row - 4))
  keys Return
  answer_notation_question
  shot title
  expect_row title 12 "タイトルを入れてください"
  LC_ALL=C.UTF-8 xdotool type --delay 120 "$book_title"
  keys Return
  wait_until 60 test -f SORAN.DAT || give_up "the conversion recorded no book in SORAN.DAT"
  shot page
}
