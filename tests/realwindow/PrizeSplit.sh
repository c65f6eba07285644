# The prize split window from the rebuys/add-ons window: a pool of 333 split
# 60/30/10, then a percentage that is no number, which the message dialog
# reports. Positions inside the rebuy and split windows were read from
# screenshots of the 1280x1024 display; the main window's button from its layout.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"
start_display
start_program
main=$(wait_window "$main_title")
sleep 1
click_control RebuyAddonButton
rebuy=$(wait_window "$rebuy_title")
sleep 0.3
click_at "$rebuy" 110 576
split=$(wait_window "Prize Split Calculation")
sleep 0.3
# The pool, then the calculate button.
click_at "$split" 232 23
xdotool key ctrl+a
xdotool type "333"
click_at "$split" 91 332
sleep 0.5
keep_screenshot AfterSplit
[[ -s "$work/boxes.log" ]] && fail "boxes were shown: $(cat "$work/boxes.log")"

# Place 3 made of letters: one message, in the message dialog.
click_at "$split" 78 131
xdotool key ctrl+a
xdotool type "abc"
click_at "$split" 91 332
box=$(wait_window "Tavendor Dealvane")
grep -q $'^MessageDialog\tTavendor Dealvane\tError! Please use integer values only.$' "$work/boxes.log" \
  || fail "no error message: $(cat "$work/boxes.log")"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_gone "Tavendor Dealvane"
close_and_wait "$main"
[[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
echo "ok"
