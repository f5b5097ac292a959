# What the scripts that read the program in a terminal emulator (tmux) share. Source it, then:
#   terminal_script_begin BUILD_DIR NAME   # sets build, soran, failures, fail(); skips (exit 0)
#                                          # without the program or tmux; work (a short scratch
#                                          # folder), a tmux server of its own behind t(), and
#                                          # the clean-up of both at the end
#   wait_until SECONDS COMMAND ...          # from wait.sh
#   new_terminal NAME WIDTH HEIGHT COMMAND  # a terminal of its own running COMMAND in a shell
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

terminal_script_begin() {
  build=$(cd "$1" && pwd)
  local name=$2
  soran="$build/src/soran"
  failures=0
  if [ ! -x "$soran" ]; then
    echo "skipped: soran is not built (SORAN_SDL=OFF)"
    exit 0
  fi
  if ! command -v tmux >/dev/null; then
    echo "skipped: tmux is not installed (scripts/install-deps installs it)"
    exit 0
  fi
  # A short path: the chooser's paths have a bounded length.
  work=$(mktemp -d "/tmp/soran-$name.XXXXXX")
  # A tmux server of our own, with no configuration but ours.
  socket="$work/tmux"
  trap terminal_script_cleanup EXIT
  export LC_ALL=C.UTF-8
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
t() { tmux -S "$socket" "$@"; }

# On a loaded machine the tmux server now and then ends while it starts ("server exited
# unexpectedly"): the terminal is asked for again, a few times, until it is there.
new_terminal() {
  local name=$1 width=$2 height=$3 command=$4
  for _ in 1 2 3; do
    t -f /dev/null new-session -d -s "$name" -x "$width" -y "$height" "$command" 2>/dev/null
    t has-session -t "$name" 2>/dev/null && break
    sleep 0.5
  done
  t set-option -t "$name" -g status off >/dev/null
}

terminal_script_cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$work"
}

