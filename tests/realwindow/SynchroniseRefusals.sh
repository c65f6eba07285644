# Under a window manager, a league login refused by the synchronise button:
# once the box is answered (by a click, then by Return) the keys are in the
# box it names, its text selected, not lost on the button; the corrected login
# then runs the whole chain against a fake league service. Positions inside the
# synchronisation window come from its fixed design.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"

start_display
start_wm
cp -r "$staged" "$work/app"
start_league
start_program
open_synchronise

username=122 password=162
type_into() { # <y of the box> <text>
  click_at "$sync" 280 "$1"
  xdotool key ctrl+a
  # A letter outside the keyboard's map comes through a remapped key: slowly,
  # so the program has read the new map before the key comes.
  xdotool type --delay 150 "$2"
}
press_synchronise() { click_at "$sync" 216 222; }

# A password the league's code page lacks; the box answered by a click.
type_into $username club
type_into $password "hasło"
press_synchronise
answer_next_box click
keep_screenshot PasswordBack
xdotool type --delay 40 s3cret

# Then a user name, the box answered by Return.
type_into $username "Łukasz"
press_synchronise
answer_next_box key
keep_screenshot UsernameBack
xdotool type --delay 40 club
xdotool key Return # no default button: nothing happens
press_synchronise

# The corrected login runs the chain: its three messages, then the upload window.
answer_next_box key
answer_next_box key
answer_next_box key
upload=$(wait_window "Upload Game Results")
expected=$'/GetBaseSyncURL.php\n/InsertNewPlayers.php\n/GetPlayers.php\n/GetGames.php'
[[ "$(cat "$work/league.log")" == "$expected" ]] || fail "requests: $(cat "$work/league.log")"
told=$(cut -f3 "$work/boxes.log")
expected='Box "Password": a character cannot be stored in the files.\nNothing was sent.
Box "Username": the character "Ł" (U+0141) cannot be stored in the files.\nNothing was sent.
New player upload complete. A player list will now be downloaded
Players list download complete. Any player detail updates required will now be made
Updating players complete. Now upload game results.'
[[ "$told" == "$expected" ]] || fail "boxes: $(cat "$work/boxes.log")"

click_at "$upload" 411 436 # "Finished Uploading Results"
wait_gone "Upload Game Results"
wait_gone "Synchronize to web"
close_and_wait "$main"
[[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
stop_league
echo "ok"
