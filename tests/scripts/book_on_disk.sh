#!/usr/bin/env bash
# A book the program converts is on the disk before it takes its name: the conversion run's
# scratch file is flushed (fsync), then renamed over the book, so that a power cut leaves either
# the old book or the new one whole. Watched with strace on the conversion run's own test.
# Usage: book_on_disk.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! strace -f -qq -o /dev/null true 2>/dev/null; then
  echo "strace cannot trace here: skipped"
  exit 0
fi
# The leak checker of a sanitizer build cannot work under a tracer.
ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e trace=fsync,fdatasync,rename,renameat,renameat2 -o "$work/trace.txt" \
  "$build/tests/test_convert" --gtest_filter=ConversionRun.SuccessfulRunFillsTheBookOfTheProgramState \
  >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; echo "FAILED: the conversion run's test failed"; exit 1; }
# The scratch file has a name of its own, "SR" and six letters or digits with the extension $$$.
renamed=$(grep -n -E 'rename.*/SR[0-9A-Z]{6}\.\$\$\$".*/SOURCE\.SRN' "$work/trace.txt" | head -1)
scratch=$(printf '%s' "$renamed" | grep -o -E 'SR[0-9A-Z]{6}\.\$\$\$' | head -1)
renamed=${renamed%%:*}
synced=
[ -n "$scratch" ] && synced=$(grep -n -F "/$scratch>" "$work/trace.txt" | grep -E 'f(data)?sync\(' | head -1 | cut -d: -f1)
if [ -z "$renamed" ]; then
  cat "$work/trace.txt"
  echo "FAILED: the book's scratch file was never renamed into place"
  exit 1
fi
if [ -z "$synced" ] || [ "$synced" -gt "$renamed" ]; then
  cat "$work/trace.txt"
  echo "FAILED: the book was renamed into place before it was on the disk"
  exit 1
fi
echo "book on disk: all checks passed"
