#!/usr/bin/env bash
# A book the program converts is on the disk before it takes its name: the conversion run's
# scratch file is flushed (fsync), then renamed over the book, so that a power cut leaves either
# the old book or the new one whole; a book made only to be compared with the one there is never
# flushed. Watched with strace on the conversion run's own tests.
# Usage: book_on_disk.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/disk_trace.sh"
trace_disk_writes "$(cd "$1" && pwd)" test_convert ConversionRun.SuccessfulRunFillsTheBookOfTheProgramState "the conversion run's test"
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

# A text opened again that gives the book already there opens that book: the book made to compare
# with it is removed without ever taking a name, so it is never flushed to the disk for nothing.
# Every scratch file flushed is one renamed into place.
rm -rf "$work"
trace_disk_writes "$(cd "$1" && pwd)" test_e2e StartOnFile.OpeningATextAgainGoesBackToThePageWhereReadingStopped "the test of a text opened again"
for flushed in $(grep -E 'f(data)?sync\(' "$work/trace.txt" | grep -o -E 'SR[0-9A-Z]{6}\.\$\$\$' | sort -u); do
  if ! grep -E 'rename' "$work/trace.txt" | grep -q -F "/$flushed\""; then
    cat "$work/trace.txt"
    echo "FAILED: the scratch file $flushed was flushed to the disk but never renamed into place"
    exit 1
  fi
done
echo "book on disk: all checks passed"
