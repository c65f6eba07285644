# Under a window manager, a new member refused by the add button: once the box
# is answered (by Return, then by a click) the keys are in the box it names,
# its text selected, not in the box the operator was last in; the corrected
# member is saved with every other box as typed. A date of birth the save
# cannot take hands the keys to its box the same way. Positions inside the member
# list window come from its fixed design.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"

start_display
start_wm
open_member_list
sleep 0.5

type_into() { # <y of the box> <text>
  click_at "$list" 490 "$1"
  # A letter outside the keyboard's map comes through a remapped key: slowly,
  # so the program has read the new map before the key comes.
  xdotool type --delay 150 "$2"
}
surname=50 given=80 street=200 number=350
press_add() { click_at "$list" 373 401; }
new_members="$work/app/Export/NewPlayers.xml"

# A surname the files cannot hold; the operator was last in Street Address.
type_into $surname "Łucja"
type_into $given "Anna"
type_into $number 777
type_into $street "1 High St"
press_add
answer_next_box key
keep_screenshot SurnameBack
xdotool type --delay 40 "Lucja"
xdotool key Tab # leaving the surname proposes Known As again
press_add
sleep 0.5
grep -q 'PlayerID="777" Surname="Lucja" GivenName="Anna" KnownAs="Anna Lucja" .*StreetAddress="1 High St"' \
  "$new_members" || fail "the new member is not as corrected: $(cat "$new_members")"

# A member number that is no number; the box answered by a click.
type_into $surname "Bell"
type_into $given "Bea"
type_into $number 12a
type_into $street "2 Low St"
press_add
answer_next_box click
keep_screenshot NumberBack
xdotool type --delay 40 778
press_add
sleep 0.5
grep -q 'PlayerID="778" Surname="Bell" .*StreetAddress="2 Low St"' "$new_members" \
  || fail "the second member is not as corrected: $(cat "$new_members")"

# A date of birth its column cannot take: the save fails, and the keys are in
# the date box, not in Street Address; a Backspace empties it.
dob=140
type_into $surname "Dobbs"
type_into $given "Dan"
type_into $dob "abc"
type_into $number 779
type_into $street "3 Mid St"
press_add
answer_next_box key
keep_screenshot DateBack
xdotool key BackSpace
press_add
sleep 0.5
grep -q 'PlayerID="779" Surname="Dobbs" .*StreetAddress="3 Mid St"' "$new_members" \
  || fail "the third member is not as corrected: $(cat "$new_members")"
grep -q 'PlayerID="779"[^>]*DOB=' "$new_members" && fail "the date of birth was saved: $(cat "$new_members")"

refusals=$(cut -f3 "$work/boxes.log")
expected='Box "Surname": the character "Ł" (U+0141) cannot be stored in the files.\nBox "Known As": the character "Ł" (U+0141) cannot be stored in the files.\nNothing was saved.
Could not add member! The member number must be a valid integer.
Error - Could not save file! Data entered may not be valid or date of birth not in the date format your computer is set up for.'
[[ "$refusals" == "$expected" ]] || fail "boxes: $(cat "$work/boxes.log")"

click_at "$list" 513 401 # "Hide Window"
wait_gone "Add Player From List"
"$wmclose" "$setup"
wait_gone "$setup_title"
close_and_wait "$main"
[[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
echo "ok"
