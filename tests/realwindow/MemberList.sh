# With registration on, the set-up window's registration button shows the
# member list; typing into its surname filter narrows the list, and three
# members registered from it (one found by name, two by number) stand in the
# day's registration file, the runner count is 3 and the prize pool follows.
# Positions inside the member list window come from its fixed design (no
# layout); the set-up window keeps its design size at 50,50.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"
list_title="Add Player From List"

start_display
open_member_list
xdotool windowfocus --sync "$list"
sleep 0.5

first_line() { click_at "$list" 60 106; }
press_register() { click_at "$list" 76 275; sleep 0.5; }
type_into() { # <x> <y> <text>
  click_at "$list" "$1" "$2"
  xdotool type --delay 60 "$3"
  sleep 0.5
}

# "smi" lists Smith, Anne first (then Smith, Robert and Goldsmith).
type_into 50 78 smi
keep_screenshot Filtered
first_line
press_register
for number in 1008 1015; do # Baxter, Liam; Castellano, Marco (typed with one slip)
  type_into 239 78 "${number}3"
  xdotool key BackSpace
  sleep 0.5
  first_line
  press_register
done
keep_screenshot Registered
no_error_boxes

file="$work/app/Export/RegisteredPlayers($(date +%Y-%m-%d)).xml"
[[ -f "$file" ]] || fail "no registration file; boxes: $(cat "$work/boxes.log" 2>/dev/null)"
registered=$(grep -o 'PlayerID="[0-9]*"' "$file" | cut -d'"' -f2 | tr '\n' ' ')
[[ "$registered" == "1183 1008 1015 " ]] || fail "the registration file holds '$registered'"
[[ -f "$work/app/Export/EventPrizes/RegisteredPrizes($(date +%Y-%m-%d)).xml" ]] || fail "no prizes file"
state=$(check_state_file)
expect_value Runners 3 "$state" "three registered"

click_at "$list" 513 401 # "Hide Window"
wait_gone "$list_title"
"$wmclose" "$setup"
wait_gone "$setup_title"
no_error_boxes
close_and_wait "$main"
[[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
echo "ok"
