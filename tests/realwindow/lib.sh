# Shared by the real-window tests: a private Xvfb display and a copy of the
# staged program folder. Sourced, not run.
set -euo pipefail
ravelon=$(realpath "$1")
staged=$(realpath "$2")
screenshot=$(realpath "$3")
wmclose=$(realpath "$4")
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# start_display [WIDTHxHEIGHT], 1280x1024 unless given.
start_display() {
  rm -f "$work/display"
  exec 5> >(cat > "$work/display")
  Xvfb -displayfd 5 -screen 0 "${1:-1280x1024}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# A test that prepares the program folder first copies it itself.
start_program() {
  [[ -d "$work/app" ]] || cp -r "$staged" "$work/app"
  export RAVELON_BOX_LOG="$work/boxes.log"
  (cd "$work/app" && exec "$ravelon") >"$work/program.log" 2>&1 &
  app_pid=$!
}

# Waits for a visible window whose title is exactly $1 and prints its id.
wait_window() {
  local id=
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended early: $(cat "$work/program.log")"
    sleep 0.2
  done
  fail "no window titled '$1'"
}

# Closes a window as a window manager would, waits for the program to end and
# sets exit_code to its exit code.
close_and_wait() {
  "$wmclose" "$1"
  exit_code=0
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after its main window closed"
  wait "$app_pid" || exit_code=$?
  app_pid=
}
