# Steps of a game driven through the real windows, shared by the game tests.
# Sourced after lib.sh (its name keeps it out of the list of tests). The
# positions inside the set-up and rebuy windows were read from screenshots of
# the 1280x1024 display: the set-up window is placed at 50,50 with its designed
# size and no window manager moves it. The main window's controls are found in
# the layout the program writes (layout_of in lib.sh).
statecheck=$(realpath "$5")
fakeleague=$(realpath "$7")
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

# Waits for the program's next message box and prints its id. The next box
# may open at once with the same title, so each is told by its window id:
# last_box is the one answered before (box_answered sets it).
# box_wait_tries, 150 unless set, counts the looks of 0.2 seconds for it.
box_title="Tavendor Dealvane"
last_box=
# The program's boxes on the screen: the message dialogs by their caption,
# and the system boxes, which have none.
visible_boxes() {
  local id name WIDTH HEIGHT
  xdotool search --onlyvisible --name "^$box_title\$" 2>/dev/null || true
  for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
    [[ -z "${name// /}" ]] || continue
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
    (( ${WIDTH:-0} > 50 && ${HEIGHT:-0} > 30 )) && echo "$id"
  done
}
next_box() {
  local box=
  for _ in $(seq "${box_wait_tries:-150}"); do
    box=$(visible_boxes | grep -vx "${last_box:-none}" | head -n1 || true)
    [[ -n "$box" ]] && { echo "$box"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended early: $(cat "$work/program.log")"
    sleep 0.2
  done
  keep_screenshot Failure
  fail "no box; boxes: $(cat "$work/boxes.log" 2>/dev/null)"
}

# Waits until the box $1 is gone, and remembers it as answered.
box_answered() {
  for _ in $(seq 50); do
    visible_boxes | grep -qx "$1" || break
    sleep 0.1
  done
  visible_boxes | grep -qx "$1" \
    && { keep_screenshot Failure; fail "the box stayed open"; }
  last_box=$1
}

# The next message box answered as the operator would, under a window manager
# (start_wm): Return once the box has the keyboard, which the window manager
# gives it, Escape the same way, or a click on its OK button. With a window
# id, waits until that window has the keyboard again.
answer_next_box() { # key|escape|click [window]
  local box focus
  box=$(next_box)
  for _ in $(seq 50); do
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$box" ]] && break
    sleep 0.1
  done
  sleep 0.3
  if [[ "$1" == key || "$1" == escape ]]; then
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$box" ]] || fail "the box did not get the keyboard"
    if [[ "$1" == key ]]; then xdotool key Return; else xdotool key Escape; fi
  else
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$box" | grep -E '^(WIDTH|HEIGHT)=')"
    click_at "$box" $((WIDTH - 45)) $((HEIGHT - 20))
  fi
  box_answered "$box"
  # The window manager hands the keyboard on to a window of the program.
  for _ in $(seq 50); do
    focus=$(xdotool getwindowfocus 2>/dev/null || true)
    if [[ -n "${2:-}" ]]; then
      [[ "$focus" == "$2" ]] && break
    else
      [[ -n "$focus" && "$focus" != "$box" ]] && xdotool getwindowname "$focus" >/dev/null 2>&1 && break
    fi
    sleep 0.1
  done
}

# The member list window from the set-up window's registration button, in a
# fresh copy of the program folder with registration on; sets main, setup and
# list. After start_display.
open_member_list() {
  cp -r "$staged" "$work/app"
  sed -i 's/PlayerRegistations="1"/PlayerRegistations="0"/' "$work/app/DefaultGameConfig.xml"
  start_program
  main=$(wait_window "$main_title")
  sleep 1
  setup=$(open_setup "$main")
  click_at "$setup" 260 550 # "Registrations"
  list=$(wait_window "Add Player From List")
}

# The synchronisation window from the main menu, given the keyboard; sets main
# and sync. After start_program.
open_synchronise() {
  main=$(wait_window "$main_title")
  sleep 1
  alt_key "$main" u
  sync=$(wait_window "Synchronize to web")
  sleep 0.5
  xdotool windowactivate --sync "$sync" 2>/dev/null || xdotool windowfocus --sync "$sync"
}

# A fresh fake league service over HTTPS, and the program folder's settings
# pointing at it (after the folder is copied). The service makes its
# certificates in TMPDIR and leaves none behind. Sets league_pid and ca.
league_pid=
ca=
start_league() {
  rm -f "$work/league-address" "$work/league.log"
  TMPDIR="$work" "$fakeleague" "$work/league-address" "$work/league.log" >"$work/league.out" 2>&1 &
  league_pid=$!
  trap '[[ -n "$league_pid" ]] && kill "$league_pid" 2>/dev/null; cleanup' EXIT
  for _ in $(seq 100); do
    [[ -s "$work/league-address" ]] && break
    sleep 0.1
  done
  [[ -s "$work/league-address" ]] || fail "the fake league service did not start: $(cat "$work/league.out")"
  local port
  { read -r port; read -r ca; } < "$work/league-address"
  [[ "$ca" == "$work"/rv-certs-*/* ]] || fail "the fake league made its certificates outside TMPDIR: $ca"
  printf '[League]\nBootstrapAddress=https://localhost:%s/GetBaseSyncURL.php\nExtraCAFile=%s\nHomeAddress=https://localhost:%s/\n' \
    "$port" "$ca" "$port" > "$work/app/Settings.ini"
}

stop_league() {
  kill "$league_pid" 2>/dev/null || true
  wait "$league_pid" 2>/dev/null || true
  league_pid=
  [[ ! -e "$(dirname "$ca")" ]] || fail "the fake league left its certificates behind: $(dirname "$ca")"
}
