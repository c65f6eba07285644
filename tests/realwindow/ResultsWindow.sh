# The results window during an event, on a 1280x720 and a 1920x1080 screen:
# five members registered from the member list, the main window's results
# button, three busts recorded with the bust picture (the first of the players
# still in each time), two prizes typed into the prize table and saved by
# moving to another control; the registration file holds the three places and
# the prizes file the two prizes. Positions inside the windows come from their
# fixed designs; the main window's results button moves with the screen and is
# found in the layout the program writes.
# Then on a 1024x768 screen under a window manager, which moves the keyboard
# between the windows as a box opens and closes: prize texts refused on the
# way to the finish-position box, the hide picture, the title bar's close and
# the bust picture, each box answered by key or by mouse; each is told once,
# and the keys typed after it correct the refused cell, as the saved prizes
# and the finish position the finish-position box then sets show.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"
list_title="Add Player From List"
results_title="Results & Prizes"
box_title="Tavendor Dealvane"
not_whole='MessageDialog	Tavendor Dealvane	Error! Prize Values can only be Integers. It is possible you have entered a $ sign or text for a Prize Value...'

# Waits until the box log holds $1 lines and no box is up any more, or only
# the one the next step answers ($2 = up).
wait_boxes() {
  for _ in $(seq 50); do
    local shown=0 up=
    [[ -f "$work/boxes.log" ]] && shown=$(wc -l <"$work/boxes.log")
    xdotool search --onlyvisible --name "^$box_title\$" >/dev/null 2>&1 && up=up
    [[ "$shown" -ge "$1" && "$up" == "${2:-}" ]] && break
    sleep 0.1
  done
  [[ "$shown" == "$1" ]] || fail "$shown boxes where $1 were due: $(cat "$work/boxes.log")"
  [[ "$up" == "${2:-}" ]] || { keep_screenshot Failure; fail "a box is ${up:-not} up after box $1"; }
  sleep 0.3
}

# The box that is up, answered by a click on its OK button (the bottom right).
click_ok() {
  local box WIDTH HEIGHT
  box=$(xdotool search --onlyvisible --name "^$box_title\$" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$box")"
  click_at "$box" $((WIDTH - 50)) $((HEIGHT - 23))
}

# The cell (row, column 1 value or 2 description) of the prize table.
cell_x() { [[ "$1" == 1 ]] && echo 720 || echo 812; }
click_cell() { click_at "$results" "$(cell_x "$2")" $((48 + 24 * $1)); }

# The records of a data packet file, on one line.
rows_of() { grep -o '<ROW [^/]*/>' "$1" | tr '\n' ' '; }

# The prizes file holds the record $1.
prize_saved() {
  grep -qF "$1" "$prizes" || fail "the prizes file holds $(rows_of "$prizes")"
}

# A key of its own for the rupee sign, which the code page lacks: without one
# xdotool maps a key to it for each press and back at once, and the program
# may read the key after the mapping is gone. The program's connection keeps
# the server from resetting the keyboard.
bind_rupee_key() {
  xkbcomp "$DISPLAY" - 2>/dev/null |
    awk '/^xkb_symbols/ { symbols = 1 }
         symbols && /^ *key </ && !done { print "    key <I248> { [ U20B9 ] };"; done = 1 }
         { print }' |
    xkbcomp -w 0 - "$DISPLAY" || fail "the rupee sign got no key"
  sleep 0.5
}

refused_prizes() {
  local prizes=$1 file=$2 refusal
  bind_rupee_key
  refusal='MessageDialog	Tavendor Dealvane	Prize table row 3, "Prize Description": the character "₹" (U+20B9) cannot be stored in the files.\nNothing was saved.'
  rm -f "$work/boxes.log"
  # The finish-position box set to 1; where a key lands instead shows at the end.
  click_at "$results" 316 378
  xdotool key ctrl+a
  xdotool type "1"

  # A value refused on the way to the finish-position box, answered by key.
  click_cell 3 1
  xdotool type --delay 40 "abc"
  click_at "$results" 316 378
  wait_boxes 1 up
  xdotool key Return
  wait_boxes 1
  xdotool type --delay 40 "2"
  xdotool key Return
  click_at "$results" 316 378
  wait_boxes 1
  prize_saved '<ROW FinishPos="3" PrizeValue="2" Description=""/>'

  # A description refused the same way, answered by mouse.
  click_cell 3 2
  xdotool type --delay 40 "₹ gift"
  click_at "$results" 316 378
  wait_boxes 2 up
  click_ok
  wait_boxes 2
  xdotool type --delay 40 "Gift"
  xdotool key Return
  click_at "$results" 316 378
  wait_boxes 2
  prize_saved '<ROW FinishPos="3" PrizeValue="2" Description="Gift"/>'

  # The hide picture and the title bar's close with a refused value: the
  # window stays, told once each time.
  click_cell 4 1
  xdotool type --delay 40 "abc"
  click_at "$results" 540 375
  wait_boxes 3 up
  xdotool key Return
  wait_boxes 3
  xdotool type --delay 40 "xyz"
  "$wmclose" "$results"
  wait_boxes 4 up
  click_ok
  wait_boxes 4
  xdotool type --delay 40 "40"
  xdotool key Return

  # The bust picture with a refused value busts nobody.
  click_at "$results" 390 33 # the first player still in
  click_cell 4 1
  xdotool type --delay 40 "abc"
  click_at "$results" 316 97
  wait_boxes 5 up
  xdotool key Return
  wait_boxes 5
  xdotool type --delay 40 "40"
  xdotool key Return
  keep_screenshot "Refused${width}x${height}"

  # The last finished player set to the finish-position box's place.
  click_at "$results" 150 65
  click_at "$results" 215 377
  sleep 0.5
  wait_boxes 5
  local told
  told=$(printf '%s\n' "$not_whole" "$refusal" "$not_whole" "$not_whole" "$not_whole")
  [[ "$(cat "$work/boxes.log")" == "$told" ]] || fail "the boxes were: $(cat "$work/boxes.log")"
  local rows
  rows=$(rows_of "$prizes")
  [[ "$rows" == '<ROW FinishPos="1" PrizeValue="250" Description="Cash"/> <ROW FinishPos="2" PrizeValue="100" Description=""/> <ROW FinishPos="3" PrizeValue="2" Description="Gift"/> <ROW FinishPos="4" PrizeValue="40" Description=""/> ' ]] ||
    fail "after the refusals the prizes file holds $rows"
  rows=$(rows_of "$file")
  [[ "$rows" == '<ROW PlayerID="1001" FinishPos="1"/> <ROW PlayerID="1008" FinishPos="4"/> <ROW PlayerID="1015" FinishPos="3"/> <ROW PlayerID="1022"/> <ROW PlayerID="1029"/> ' ]] ||
    fail "after the refusals the registration file holds $rows"
}

run_event() { # <width> <height> of the screen, then "wm" for a window manager and the refusals
  local width=$1 height=$2 wm=${3:-}
  start_display "${width}x${height}"
  [[ -n "$wm" ]] && start_wm
  rm -rf "$work/app"
  cp -r "$staged" "$work/app"
  sed -i 's/PlayerRegistations="1"/PlayerRegistations="0"/' "$work/app/DefaultGameConfig.xml"
  export RAVELON_BOX_LOG="$work/boxes.log"
  export RAVELON_LAYOUT_LOG="$work/layout.log"
  rm -f "$work/boxes.log" "$work/layout.log"
  restart_program
  main=$(wait_window "$main_title")
  sleep 1
  local setup list results
  setup=$(open_setup "$main")
  click_at "$setup" 260 550 # "Registrations"
  list=$(wait_window "$list_title")
  xdotool windowfocus --sync "$list"
  sleep 0.5
  # Abernethy, Baxter, Castellano, Delaney, Eastwood by member number.
  for number in 1001 1008 1015 1022 1029; do
    click_at "$list" 239 78
    xdotool key ctrl+a
    xdotool type --delay 40 "$number"
    sleep 0.4
    click_at "$list" 60 106 # the one member listed
    click_at "$list" 76 275 # "Register Player"
    sleep 0.4
  done
  click_at "$list" 513 401 # "Hide Window"
  wait_gone "$list_title"
  "$wmclose" "$setup"
  wait_gone "$setup_title"

  click_control ResultsButton
  results=$(wait_window "$results_title")
  xdotool windowfocus --sync "$results"
  sleep 0.5
  keep_screenshot "Shown${width}x${height}"
  for _ in 1 2 3; do
    click_at "$results" 390 33  # the first player still in
    click_at "$results" 316 97  # bust
    sleep 0.4
  done
  # Prizes: 250 "Cash" for 1st, 100 for 2nd, then on to the finish position box.
  click_at "$results" 720 72
  xdotool type --delay 40 "250"
  xdotool key Tab
  xdotool type --delay 40 "Cash"
  xdotool key Return
  click_at "$results" 720 96
  xdotool type --delay 40 "100"
  xdotool key Return
  sleep 0.3
  click_at "$results" 316 378 # SetPos
  sleep 0.5
  keep_screenshot "Busts${width}x${height}"
  no_error_boxes

  local day file prizes
  day=$(date +%Y-%m-%d)
  file="$work/app/Export/RegisteredPlayers($day).xml"
  prizes="$work/app/Export/EventPrizes/RegisteredPrizes($day).xml"
  [[ -f "$file" ]] || fail "no registration file; boxes: $(cat "$work/boxes.log" 2>/dev/null)"
  local rows
  rows=$(rows_of "$file")
  [[ "$rows" == '<ROW PlayerID="1001" FinishPos="5"/> <ROW PlayerID="1008" FinishPos="4"/> <ROW PlayerID="1015" FinishPos="3"/> <ROW PlayerID="1022"/> <ROW PlayerID="1029"/> ' ]] ||
    fail "the registration file holds $rows"
  rows=$(rows_of "$prizes")
  [[ "$rows" == '<ROW FinishPos="1" PrizeValue="250" Description="Cash"/> <ROW FinishPos="2" PrizeValue="100" Description=""/> ' ]] ||
    fail "the prizes file holds $rows"

  [[ -n "$wm" ]] && refused_prizes "$prizes" "$file"

  click_at "$results" 540 375 # "Hide"
  wait_gone "$results_title"
  no_error_boxes
  close_and_wait "$main"
  [[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
  stop_display
}

# The button's place on each screen, read from a screenshot of the main window.
run_event 1280 720
run_event 1920 1080
run_event 1024 768 wm
echo "ok"
