#!/usr/bin/env bash
# Every rewrite of the program's own files (the history, the settings, a book's phrases) puts its
# scratch file on the disk (fsync) before it renames it over the file, and the folder after the
# rename, so that a power cut leaves either the old file or the new one whole, under its name.
# Watched with strace on a records test that makes each rewrite once.
# Usage: rewrites_on_disk.sh BUILD_DIR [CORPUS_DIR]
set -uo pipefail
source "$(dirname "$0")/lib/disk_trace.sh"
trace_disk_writes "$(cd "$1" && pwd)" test_records ScratchFiles.EachRewriteLeavesItsFileAndNothingElse "the rewrites' test"

failed=0
for target in SORAN.DAT SORAN.DEF BOOK.WRD; do
  # The scratch file has a name of its own: "SR" and six letters or digits, extension $$$.
  rename_line=$(grep -n -E "rename.*/SR[0-9A-Z]{6}\\.\\\$\\\$\\\$\".*/WORK/$target\"" "$work/trace.txt" | head -1)
  if [ -z "$rename_line" ]; then
    echo "FAILED: $target was never renamed into place from a scratch file"
    failed=1
    continue
  fi
  renamed=${rename_line%%:*}
  scratch=$(printf '%s' "$rename_line" | grep -o -E 'SR[0-9A-Z]{6}\.\$\$\$' | head -1)
  folder=$(printf '%s' "$rename_line" | grep -o -E "\"[^\"]*/WORK/$target\"" | head -1)
  folder=${folder#\"}
  folder=${folder%/*}
  synced=$(grep -n -F "/$scratch>" "$work/trace.txt" | grep -E 'f(data)?sync\(' | head -1 | cut -d: -f1)
  if [ -z "$synced" ] || [ "$synced" -gt "$renamed" ]; then
    echo "FAILED: $target was renamed into place before its scratch file was on the disk"
    failed=1
  fi
  folder_synced=$(grep -n -F "<$folder>)" "$work/trace.txt" | grep -E 'f(data)?sync\(' |
                  awk -F: -v after="$renamed" '$1 > after { print $1; exit }')
  if [ -z "$folder_synced" ]; then
    echo "FAILED: the folder of $target was not put on the disk after the rename"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  cat "$work/trace.txt"
  exit 1
fi
echo "rewrites on disk: all checks passed"
