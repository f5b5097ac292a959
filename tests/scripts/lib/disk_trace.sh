# What the scripts that watch the program's files reach the disk share: one test of a test
# binary run under strace, its flushes and renames written to "$work/trace.txt". Source it, then:
#   trace_disk_writes BUILD_DIR BINARY TEST WHAT   # skips (exit 0) where strace cannot trace;
#                                                  # exits 1 when the test fails (WHAT names it)

trace_disk_writes() {
  local build=$1 binary=$2 test=$3 what=$4
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if ! strace -f -qq -o /dev/null true 2>/dev/null; then
    echo "strace cannot trace here: skipped"
    exit 0
  fi
  # The leak checker of a sanitizer build cannot work under a tracer.
  ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e trace=fsync,fdatasync,rename,renameat,renameat2 -o "$work/trace.txt" \
    "$build/tests/$binary" --gtest_filter="$test" \
    >"$work/out.txt" 2>&1 || { cat "$work/out.txt"; echo "FAILED: $what failed"; exit 1; }
}
