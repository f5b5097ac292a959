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
synced=$(grep -n -E 'f(data)?sync\([0-9]+<[^>]*/SOURCE\.\$\$\$>' "$work/trace.txt" | head -1 | cut -d: -f1)
renamed=$(grep -n -E 'rename.*/SOURCE\.\$\$\$.*/SOURCE\.SRN' "$work/trace.txt" | head -1 | cut -d: -f1)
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
