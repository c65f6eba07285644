# The prize split window from the rebuys/add-ons window: a pool of 333 split
# 60/30/10, then a percentage that is no number, which the message dialog
# reports; after it the keys are back in that percentage, whose text they
# replace, while the window manager moves the focus as on the operator's
# desktop. Positions inside the rebuy and split windows were read from
# screenshots of the 1280x1024 display; the main window's button from its layout.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"
start_display
start_wm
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
# The pool was clicked last; the next keys go to place 3 all the same.
click_at "$split" 232 23
xdotool key ctrl+a
xdotool type "500"
click_at "$split" 91 332
answer_next_box key "$split"
xdotool type "20"
click_at "$split" 91 332
sleep 0.5
keep_screenshot AfterCorrection
[[ $(grep -c . "$work/boxes.log") == 2 ]] || fail "the keys did not replace place 3: $(cat "$work/boxes.log")"
close_and_wait "$main"
[[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
echo "ok"
