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
wm_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null || true
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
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

# A window manager on the display, as on the operator's desktop: it decorates
# and places the windows and moves the input focus when one opens or closes.
# After start_display.
start_wm() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  fail "the window manager did not start: $(cat "$work/openbox.log")"
}

# Ends the window manager (when one runs) and the display, so that a test
# can start another display, at another size.
stop_display() {
  if [[ -n "$wm_pid" ]]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    wm_pid=
  fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# A test that prepares the program folder first copies it itself.
start_program() {
  [[ -d "$work/app" ]] || cp -r "$staged" "$work/app"
  export RAVELON_BOX_LOG="$work/boxes.log"
  export RAVELON_LAYOUT_LOG="$work/layout.log"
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

# The main window's layout as the program last wrote it: one line per control,
# "<name> <shown> <x> <y> <width> <height> <font px>", in screen coordinates.
# layout_of <name> prints the control's line without its name.
layout_of() {
  local line
  line=$(grep "^$1 " "$work/layout.log" 2>/dev/null) || fail "the layout holds no $1"
  echo "${line#* }"
}

# Clicks the middle of a main-window control, wherever the layout put it.
click_control() {
  local shown x y w h
  read -r shown x y w h _ < <(layout_of "$1")
  [[ "$shown" == 1 ]] || fail "$1 is not shown"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  sleep 0.2
  xdotool click 1
}
