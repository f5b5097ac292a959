#!/usr/bin/env bash
# The face of the full-width characters chosen on the command line: the main menu in the real
# window, gothic by default and with --face gothic, mincho with --face mincho (the same text, its
# kana and kanji drawn otherwise, the half-width text alike), and a face it does not have refused
# in one line. Keeps the screenshots in BUILD_DIR/screenshots/window.
#   window_face_option.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/window.sh"
build=$(cd "$1" && pwd)
soran="$build/src/soran"
failures=0

if [ ! -x "$soran" ]; then
  echo "skipped: the window host is not built (SORAN_SDL=OFF)"
  exit 0
fi

err=$("$soran" --face bold 2>&1 >/dev/null)
status=$?
[ $status -eq 2 ] || fail "--face bold exits with $status, not 2"
[ "$err" = "soran: --face takes gothic or mincho, not 'bold'" ] || fail "--face bold says '$err'"
"$soran" --help | grep -q -- '--face gothic|mincho' || fail "--help does not name --face"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "skipped the window: Xvfb or xdotool is not installed (scripts/install-deps installs them)"
  exit $((failures > 0))
fi

work=$(mktemp -d /tmp/soran-face.XXXXXX)
kept="$build/screenshots/window"
mkdir -p "$kept"
pid=
trap window_script_cleanup EXIT
start_display

# The main menu of a fresh start with the options given, as $kept/main_menu_NAME.png.
main_menu() {
  local name=$1; shift
  local start="$work/$name" shots="$work/$name-shots"
  mkdir -p "$start" "$shots"
  (cd "$start" && exec "$soran" --screenshots "$shots" "$@" >/dev/null 2>"$work/$name.err") &
  pid=$!
  local window
  window=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$window" ] || { fail "$name: the window did not appear: $(cat "$work/$name.err")"; return; }
  xdotool windowfocus --sync "$window"
  wait_until 20 test -f "$start/SORAN.DEF" || fail "$name: the main menu did not appear"
  xdotool key F12
  wait_until 20 compgen -G "$shots/soran-*.png" >/dev/null || fail "$name: no screenshot came"
  mv "$(compgen -G "$shots/soran-*.png" | head -n 1)" "$kept/main_menu_$name.png" 2>/dev/null
  kill -TERM "$pid"
  wait "$pid"
  pid=
}

main_menu default
main_menu gothic --face gothic
main_menu mincho --face=mincho
# Read off the pictures with the gothic glyphs: the default reads as gothic does, while the
# mincho kana do not read as gothic ones; the half-width text is the same in both faces.
screen_text="$build/tests/screen_text"
default_text=$("$screen_text" "$kept/main_menu_default.png")
gothic_text=$("$screen_text" "$kept/main_menu_gothic.png")
mincho_text=$("$screen_text" "$kept/main_menu_mincho.png")
grep -qF "新規ファイル読書" <<<"$gothic_text" || fail "the gothic main menu does not read '新規ファイル読書'"
[ "$default_text" = "$gothic_text" ] || fail "gothic is not the face by default"
grep -qF "新規ファイル読書" <<<"$mincho_text" && fail "--face mincho changed nothing"
grep -qF "Ver 2.2" <<<"$mincho_text" || fail "the half-width 'Ver 2.2' differs in the mincho face"
grep -qF "Presented by" <<<"$mincho_text" || fail "the half-width 'Presented by' differs in the mincho face"

[ $failures -eq 0 ] && echo "soran face option: all checks passed"
exit $((failures > 0))
