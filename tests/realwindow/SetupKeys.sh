# Under a window manager, during a game: after a box about a wrong text in
# the set-up window, answered by key or by mouse, the next keys correct that
# text and change nothing else,
# every way out of the window checks the box the operator was in (a click on
# a drop-down's arrow opens no list), minimised it leaves the clock shown, and after
# the window closes the main window's short-cuts work at once, close after
# close. The game state file and the saved tables show where the keys went.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"
start_display "${SETUP_KEYS_SCREEN:-1280x800}"
start_wm
start_program
main=$(wait_window "$main_title")
sleep 1
setup=$(open_setup "$main")
type_runners "$setup" 4
press_begin "$setup"
sleep 0.5
setup=$(open_setup "$main")

# Points of the set-up window's client area (it keeps its designed layout).
at_runners="179 62";  at_chips="178 105";  at_buyin="463 264"
at_rebuy="463 290";   at_addon="463 316";  at_symbol="470 489"
at_blind2="559 95";  at_level_arrow="238 134";  at_accent_arrow="238 196"
at_begin="94 549";    at_hide="622 549";   at_default_blinds="747 500"

# Clicks a box, selects its text and types over it.
retype() {
  # shellcheck disable=SC2086
  click_at "$setup" $1
  sleep 0.2
  xdotool key ctrl+a
  # A letter outside the keyboard's map is typed through a remapped key:
  # slowly, so the program has read the new map before the key comes.
  xdotool type --delay 150 "$2"
  sleep 0.3
}

boxes_told() { grep -c "^MessageDialog" "$work/boxes.log" 2>/dev/null || true; }
expect_told() {
  grep -qF "$1" "$work/boxes.log" 2>/dev/null || { keep_screenshot Failure; fail "no box told '$1': $(cat "$work/boxes.log" 2>/dev/null)"; }
}
state() { sleep 1.5; check_state_file; }

# Tab from a wrong Rebuy Cost: the keys typed after the box go to it.
retype "$at_rebuy" abc
xdotool key Tab
answer_next_box key "$setup"
expect_told 'Box "Rebuy Cost": "abc" is not a whole number.'
xdotool type 77
s=$(state)
expect_value RebuyCost 77 "$s" "the keys after the box"
expect_value AddOnCost 10 "$s" "the box Tab was heading for"

# Shift+Tab from a wrong Starting Chip Stack.
retype "$at_chips" y2
xdotool key shift+Tab
answer_next_box click "$setup"
expect_told 'Box "Starting Chip Stack": "y2" is not a whole number.'
xdotool type 5000
s=$(state)
expect_value StartingChipStack 5000 "$s" "the keys after the box"
expect_value Runners 4 "$s" "the box Shift+Tab was heading for"

# A click into another box.
retype "$at_buyin" 1q
click_at "$setup" $at_addon
answer_next_box key "$setup"
expect_told 'Box "Buy-In": "1q" is not a whole number.'
xdotool type 20
s=$(state)
expect_value BuyIn 20 "$s" "the keys after the box"
expect_value AddOnCost 10 "$s" "the box clicked"

# A click on a drop-down's arrow: its list stays shut and the keys after the
# box go to the refused box, not to the list.
for arrow in "$at_level_arrow" "$at_accent_arrow"; do
  retype "$at_rebuy" abc
  # shellcheck disable=SC2086
  click_at "$setup" $arrow
  answer_next_box key "$setup"
  expect_told 'Box "Rebuy Cost": "abc" is not a whole number.'
  xdotool type 20
  s=$(state)
  expect_value RebuyCost 20 "$s" "the keys after the box"
done

# A currency symbol the files cannot hold, left with Tab: set back, and the
# next key replaces it rather than the blinds table's first cell.
retype "$at_symbol" "Ł"
xdotool key Tab
answer_next_box click "$setup"
expect_told 'Box "Currency Symbol": the character "Ł" (U+0141) cannot be stored in the files.'
xdotool type "R"
s=$(state)
expect_value CurrencySymbol "R" "$s" "the keys after the box"

# A wrong blinds cell left with Tab: the next keys correct it.
click_at "$setup" $at_blind2
xdotool key F2 ctrl+a
xdotool type abc
xdotool key Tab
answer_next_box key "$setup"
expect_told 'Blinds table row 2: "Small Blind" "abc" is not a whole number.'
xdotool type 60
xdotool key Return
sleep 0.5
click_at "$setup" $at_default_blinds
sleep 1
row2=$(grep -o '<ROW [^>]*>' "$work/app/DefaultBlinds.xml" | sed -n 2p)
[[ "$row2" == *'Small_Blind="60" Big_Blind="100"'* ]] || fail "row 2 of the saved blinds is $row2"

# Every way out checks the box the operator is in, once, and the window stays.
told=$(boxes_told)
retype "$at_buyin" abc
click_at "$setup" $at_hide
answer_next_box click "$setup"
expect_told 'Box "Buy-In": "abc" is not a whole number.'
(( $(boxes_told) == told + 1 )) || fail "not one box on Hide Window: $(cat "$work/boxes.log")"
grep -q "is not a valid integer value" "$work/boxes.log" && fail "a bare conversion error was shown"
xdotool search --onlyvisible --name "^$setup_title\$" >/dev/null || fail "the set-up window closed on a wrong Buy-In"
xdotool type 10
retype "$at_symbol" "₹"
click_at "$setup" $at_hide
answer_next_box key "$setup"
expect_told 'Box "Currency Symbol": the character "₹" (U+20B9) cannot be stored in the files.'
xdotool search --onlyvisible --name "^$setup_title\$" >/dev/null || fail "the set-up window closed on a refused symbol"
s=$(state)
expect_value CurrencySymbol "R" "$s" "a refused symbol is set back"
expect_value BuyIn 10 "$s" "the keys after the box"
keep_screenshot Refused

# Minimised, the set-up window leaves the clock on the screen; a click on the
# clock brings it back.
xdotool windowminimize "$setup"
sleep 1
xprop -id "$main" WM_STATE | grep -q "Normal" || { keep_screenshot Failure; fail "minimising the set-up window hid the clock"; }
xdotool search --onlyvisible --name "^$setup_title\$" >/dev/null && fail "the set-up window did not minimise"
xdotool mousemove 640 400
sleep 0.2
xdotool click 1
sleep 1
xdotool search --onlyvisible --name "^$setup_title\$" >/dev/null || { keep_screenshot Failure; fail "a click on the clock did not bring the set-up window back"; }

# Waits up to 3 seconds for the PAUSED panel to be shown (1) or hidden (0).
paused_shown() {
  for _ in $(seq 30); do
    [[ "$(layout_of PausedPanel | cut -d' ' -f1)" == "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}

# The window closes by each of its ways, many times in a row; each time the
# main window's Alt+S opens it again at once, without a click.
"$wmclose" "$setup"
wait_gone "$setup_title"
for i in $(seq "${SETUP_KEYS_CLOSES:-24}"); do
  sleep 0.3
  xdotool key alt+s
  for _ in $(seq 30); do
    xdotool search --onlyvisible --name "^$setup_title\$" >/dev/null 2>&1 && break
    sleep 0.1
  done
  setup=$(xdotool search --onlyvisible --name "^$setup_title\$" 2>/dev/null | head -n1 || true)
  [[ -n "$setup" ]] || { keep_screenshot Failure; fail "after close $i the main window's Alt+S did nothing"; }
  sleep 0.4
  case $((i % 3)) in
    0) click_at "$setup" $at_begin
       wait_window "Rezero prize pool." >/dev/null
       sleep 0.3
       xdotool key Return ;;
    1) click_at "$setup" $at_hide ;;
    2) "$wmclose" "$setup" ;;
  esac
  wait_gone "$setup_title"
  if (( i % 3 == 0 )); then
    # Space pauses the game just begun, and again resumes it.
    xdotool key space
    paused_shown 1 || { keep_screenshot Failure; fail "after BEGIN GAME ($i) Space did not pause"; }
    xdotool key space
    sleep 0.8
    paused_shown 0 || { keep_screenshot Failure; fail "after BEGIN GAME ($i) Space did not resume"; }
  fi
done
(( $(boxes_told) == told + 2 )) || fail "boxes while closing: $(cat "$work/boxes.log")"
close_and_wait "$main"
[[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
echo "ok"
