# Steps of a game driven through the real windows, shared by the game tests.
# Sourced after lib.sh (its name keeps it out of the list of tests). The
# positions inside the set-up and rebuy windows were read from screenshots of
# the 1280x1024 display: the set-up window is placed at 50,50 with its designed
# size and no window manager moves it. The main window's controls are found in
# the layout the program writes (layout_of in lib.sh).
statecheck=$(realpath "$5")
main_title="Tavendor Ravelon. Raise your game!"
setup_title="Start/Restart/Configure"
rebuy_title="Rebuy/Add-On/Prize Pool Calculation"
state_file() { echo "$work/app/CurrentGameState.xml"; }

# The program again in the folder of the last run, as after a crash.
restart_program() {
  (cd "$work/app" && exec "$ravelon") >>"$work/program.log" 2>&1 &
  app_pid=$!
}

kill_program() {
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

# Alt held around the letter: a chord sent as one repeats while a modal
# window opens.
alt_key() {
  xdotool windowfocus --sync "$1"
  xdotool keydown alt
  xdotool key "$2"
  xdotool keyup alt
}

# A click at a point of a window: the pointer moves there first and rests, so
# a busy program has seen it arrive before the button goes down.
click_at() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.2
  xdotool click 1
}

wait_gone() {
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  keep_screenshot Failure
  fail "the window '$1' stayed open; boxes: $(cat "$work/boxes.log" 2>/dev/null)"
}

# Copies a screenshot of the display to the build's screenshots folder.
keep_screenshot() {
  "$screenshot" "$work/$1.png"
  mkdir -p "$(dirname "$ravelon")/screenshots"
  cp "$work/$1.png" "$(dirname "$ravelon")/screenshots/$(basename "$0" .sh)$1.png"
}

# Shows the set-up window and gives it the keyboard, as the operator's first
# click into it would; prints its id.
open_setup() {
  alt_key "$1" s
  local setup
  setup=$(wait_window "$setup_title")
  xdotool windowfocus --sync "$setup"
  sleep 0.5
  echo "$setup"
}

# "Total Runners to Begin": select its text and type the count.
type_runners() {
  click_at "$1" 178 63
  sleep 0.2
  xdotool keydown ctrl
  xdotool key a
  xdotool keyup ctrl
  xdotool type "$2"
  sleep 0.2
}

# BEGIN GAME; a begun game closes the set-up window.
press_begin() {
  click_at "$1" 94 550
  wait_gone "$setup_title"
}

# The rebuy window from the main window's "Rebuy / Add-On" button, then its
# "Rebuy" button.
press_rebuy() {
  click_control RebuyAddonButton
  local rebuy
  rebuy=$(wait_window "$rebuy_title")
  sleep 0.3
  click_at "$rebuy" 317 28
  sleep 0.3
}

# "&Load from File" / "Load &Game State and Prize Pool", then OK on its message.
load_game_state() {
  alt_key "$1" l
  sleep 0.3
  xdotool key g
  local box
  box=$(wait_window "Tavendor Dealvane")
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_gone "Tavendor Dealvane"
  sleep 0.3
}

# Fails unless the state file loads with its 25 columns and one record, and
# prints its column=value lines.
check_state_file() {
  local out
  out=$("$statecheck" "$(state_file)") || fail "the game state file does not load: $out"
  grep -qx "columns 25" <<<"$out" || fail "the game state file has other columns: $out"
  echo "$out"
}

# value_of <column> <statecheck output>
value_of() { grep "^$1=" <<<"$2" | cut -d= -f2-; }

expect_value() {
  local got
  got=$(value_of "$1" "$3")
  [[ "$got" == "$2" ]] || fail "$1 is '$got', not '$2' ($4)"
}

# Errors, exceptions or questions shown since the start, if any.
no_error_boxes() {
  [[ -f "$work/boxes.log" ]] || return 0
  if grep -qE "^(SystemMessage|ExceptionBox|YesNo)" "$work/boxes.log"; then
    fail "boxes were shown: $(cat "$work/boxes.log")"
  fi
}

# Starts the program on a fresh display and begins a game from the set-up
# window with the given runner count; sets main to the main window's id.
begin_new_game() {
  start_display
  start_program
  main=$(wait_window "$main_title")
  sleep 1
  local setup
  setup=$(open_setup "$main")
  type_runners "$setup" "$1"
  press_begin "$setup"
}
