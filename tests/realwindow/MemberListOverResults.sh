# Under a window manager, on a 1024x768 and a 1920x1080 screen, the results
# window with the member list over it. A finish position the set button
# refuses ("abc", then a place beyond the runners) after a click on a player:
# the keys are back in the position box, and the next ones set the place. A
# prize description the files cannot hold, left in its cell while the set-up
# window and the member list register a member: the operator stays in the
# member list, nothing is raised over it. Then the main window's close: the
# prize is refused as the results window's own close refuses it, the program
# stays, and the keys typed next mend the cell. Positions inside the windows
# come from their fixed designs.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"
list_title="Add Player From List"
results_title="Results & Prizes"

# A key of its own for the rupee sign, which the code page lacks.
bind_rupee_key() {
  xkbcomp "$DISPLAY" - 2>/dev/null |
    awk '/^xkb_symbols/ { symbols = 1 }
         symbols && /^ *key </ && !done { print "    key <I248> { [ U20B9 ] };"; done = 1 }
         { print }' |
    xkbcomp -w 0 - "$DISPLAY" || fail "the rupee sign got no key"
  sleep 0.5
}

rows_of() { grep -o '<ROW [^/]*/>' "$1" | tr '\n' ' '; }

register() { # <member number>
  click_at "$list" 239 78
  xdotool key ctrl+a
  xdotool type --delay 40 "$1"
  sleep 0.4
  click_at "$list" 60 106 # the one member listed
  click_at "$list" 76 275 # "Register Player"
  sleep 0.4
}

boxes() { [[ -f "$work/boxes.log" ]] && wc -l <"$work/boxes.log" || echo 0; }

run() { # <width> <height>
  local width=$1 height=$2
  start_display "${width}x${height}"
  start_wm
  rm -rf "$work/app" "$work/boxes.log"
  open_member_list
  xdotool windowfocus --sync "$list"
  sleep 0.5
  for number in 1001 1008 1015; do register $number; done
  click_at "$list" 513 401 # "Hide Window"
  wait_gone "$list_title"
  "$wmclose" "$setup"
  wait_gone "$setup_title"

  click_control ResultsButton
  local results
  results=$(wait_window "$results_title")
  xdotool windowfocus --sync "$results"
  sleep 0.5
  click_at "$results" 390 33 # the first player still in
  click_at "$results" 316 97 # bust
  sleep 0.4

  local day file prizes
  day=$(date +%Y-%m-%d)
  file="$work/app/Export/RegisteredPlayers($day).xml"
  prizes="$work/app/Export/EventPrizes/RegisteredPrizes($day).xml"

  # The position box refused after a click on the finished player.
  local typed
  for typed in abc 17; do
    click_at "$results" 316 378
    xdotool key ctrl+a
    xdotool type --delay 40 "$typed"
    click_at "$results" 150 33 # the finished player
    click_at "$results" 215 377 # "Set Finish Position"
    answer_next_box key "$results"
    [[ "$typed" == abc ]] && keep_screenshot "PositionBack${width}x${height}"
    xdotool type --delay 40 "1"
    click_at "$results" 215 377
    sleep 0.5
    grep -q '<ROW PlayerID="1001" FinishPos="1"/>' "$file" ||
      fail "after $typed the registration file holds $(rows_of "$file")"
    # Back to its place for the next round.
    click_at "$results" 316 378
    xdotool key ctrl+a
    xdotool type --delay 40 "3"
    click_at "$results" 150 33
    click_at "$results" 215 377
    sleep 0.5
    grep -q '<ROW PlayerID="1001" FinishPos="3"/>' "$file" ||
      fail "the place was not set back: $(rows_of "$file")"
  done
  [[ "$(boxes)" == 2 ]] || fail "boxes: $(cat "$work/boxes.log")"

  # A prize whose description the files cannot hold stays in its cell.
  bind_rupee_key
  click_at "$results" 720 72
  xdotool type --delay 40 "80"
  xdotool key Tab
  xdotool type --delay 150 "₹ gift"
  sleep 0.3

  # The set-up window over it, the member list over that: a registration.
  setup=$(open_setup "$main")
  click_at "$setup" 260 550 # "Registrations"
  list=$(wait_window "$list_title")
  xdotool windowfocus --sync "$list"
  sleep 0.5
  register 1022
  sleep 1
  keep_screenshot "RegisteredOverResults${width}x${height}"
  grep -q '<ROW PlayerID="1022"/>' "$file" || fail "1022 was not registered: $(rows_of "$file")"
  [[ "$(boxes)" == 2 ]] || fail "the registration told: $(tail -n1 "$work/boxes.log")"
  [[ "$(xdotool getactivewindow)" == "$list" ]] || fail "the member list is no longer the active window"
  [[ "$(xdotool getwindowfocus)" == "$list" ]] || fail "the member list lost the keyboard"
  # The member list goes on taking input.
  register 1029
  grep -q '<ROW PlayerID="1029"/>' "$file" || fail "1029 was not registered: $(rows_of "$file")"
  click_at "$list" 513 401 # "Hide Window"
  wait_gone "$list_title"
  "$wmclose" "$setup"
  wait_gone "$setup_title"

  # The main window's close refuses the prize; the program stays.
  "$wmclose" "$main"
  answer_next_box click "$results"
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the prize refused"
  keep_screenshot "CloseRefused${width}x${height}"
  xdotool type --delay 40 "Gift"
  xdotool key Return
  click_at "$results" 316 378
  sleep 0.5
  grep -q '<ROW FinishPos="1" PrizeValue="80" Description="Gift"/>' "$prizes" ||
    fail "the prizes file holds $(rows_of "$prizes")"
  local told
  told=$(cut -f3 "$work/boxes.log" | tail -n1)
  [[ "$told" == 'Prize table row 1, "Prize Description": the character "₹" (U+20B9) cannot be stored in the files.\nNothing was saved.' ]] ||
    fail "the boxes were: $(cat "$work/boxes.log")"
  [[ "$(boxes)" == 3 ]] || fail "boxes: $(cat "$work/boxes.log")"

  close_and_wait "$main"
  [[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
  stop_display
}

run 1024 768
run 1920 1080
echo "ok"
