# The results window during an event, on a 1280x720 and a 1920x1080 screen:
# five members registered from the member list, the main window's results
# button, three busts recorded with the bust picture (the first of the players
# still in each time), two prizes typed into the prize table and saved by
# moving to another control; the registration file holds the three places and
# the prizes file the two prizes. Positions inside the windows come from their
# fixed designs; the main window's results button moves with the screen and is
# found in the layout the program writes.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"
list_title="Add Player From List"
results_title="Results & Prizes"

run_event() { # <width> <height> of the screen
  local width=$1 height=$2
  start_display "${width}x${height}"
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
  rows=$(grep -o '<ROW [^/]*/>' "$file" | tr '\n' ' ')
  [[ "$rows" == '<ROW PlayerID="1001" FinishPos="5"/> <ROW PlayerID="1008" FinishPos="4"/> <ROW PlayerID="1015" FinishPos="3"/> <ROW PlayerID="1022"/> <ROW PlayerID="1029"/> ' ]] ||
    fail "the registration file holds $rows"
  rows=$(grep -o '<ROW [^/]*/>' "$prizes" | tr '\n' ' ')
  [[ "$rows" == '<ROW FinishPos="1" PrizeValue="250" Description="Cash"/> <ROW FinishPos="2" PrizeValue="100" Description=""/> ' ]] ||
    fail "the prizes file holds $rows"

  click_at "$results" 540 375 # "Hide"
  wait_gone "$results_title"
  no_error_boxes
  close_and_wait "$main"
  [[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# The button's place on each screen, read from a screenshot of the main window.
run_event 1280 720
run_event 1920 1080
echo "ok"
