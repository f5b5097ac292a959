# Waiting for what a script watches (a screen, a file, a process) without a fixed sleep. Source it.
#   wait_until SECONDS COMMAND ...   # COMMAND until it succeeds, for SECONDS at most

wait_until() {
  local seconds=$1
  shift
  for _ in $(seq 1 $((seconds * 20))); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
