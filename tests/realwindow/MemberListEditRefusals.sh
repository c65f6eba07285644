# Under a window manager, on a 1024x768 and a 1920x1080 screen, the edit
# window from the member list: a date of birth the save cannot take, typed
# before the mobile number. Once the box is answered the keys are in the date
# box with its text selected, not in Mobile; a Backspace empties it and the
# update goes through with the mobile number as typed. Positions inside the
# windows come from their fixed designs.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"
dob=142 mobile=173

run() { # <width> <height>
  local width=$1 height=$2
  start_display "${width}x${height}"
  start_wm
  rm -rf "$work/app" "$work/boxes.log"
  open_member_list
  xdotool windowfocus --sync "$list"
  sleep 0.5
  click_at "$list" 60 106  # the first member
  click_at "$list" 205 275 # "Edit Player"
  local edit
  edit=$(wait_window "Edit Player Details")
  sleep 0.5
  click_at "$edit" 192 $dob
  xdotool type --delay 40 "31/31/99"
  click_at "$edit" 192 $mobile
  xdotool type --delay 40 "0411"
  click_at "$edit" 73 413 # "Update"
  answer_next_box key "$edit"
  keep_screenshot "DateBack${width}x${height}"
  xdotool key BackSpace
  click_at "$edit" 73 413
  answer_next_box key # "Player Details Updated"
  wait_gone "Edit Player Details"
  local updated="$work/app/Export/UpdatedPlayers.xml"
  grep -q 'PlayerID="1001"[^>]* Mobile="0411"' "$updated" || fail "the update holds $(cat "$updated")"
  grep -q 'PlayerID="1001"[^>]* DOB=' "$updated" && fail "a date of birth was saved: $(cat "$updated")"
  local told
  told=$(cut -f3 "$work/boxes.log")
  [[ "$told" == 'Error - Could not save file! Possibly wrong date format used for date of birth. FOrmat should match your computer settings.
Player Details Updated' ]] || fail "the boxes were: $(cat "$work/boxes.log")"

  click_at "$list" 513 401 # "Hide Window"
  wait_gone "Add Player From List"
  "$wmclose" "$setup"
  wait_gone "$setup_title"
  close_and_wait "$main"
  [[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
  stop_display
}

run 1024 768
run 1920 1080
echo "ok"
