# Under a window manager, where the keys are after each box of the
# synchronisation: ticking "Save Login Details" without a keyring tells it at
# the tick, and the password typed next keeps every letter; the change-number
# window takes the new number typed at once; after "Synchronize again" the
# keys are on the button; a login the league refuses hands them to the user
# name with its text selected, and the corrected login runs the whole chain.
# Positions inside the windows come from their fixed design.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"

one_run() {
  local size=$1
  rm -rf "$work/app" "$work/boxes.log"
  cp -r "$staged" "$work/app"
  app="$work/app"
  start_league
  member_fields='<FIELD attrname="PlayerID" fieldtype="i4"/><FIELD attrname="Surname" fieldtype="string" WIDTH="50"/><FIELD attrname="GivenName" fieldtype="string" WIDTH="50"/>'
  printf '<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>%s</FIELDS><PARAMS/></METADATA><ROWDATA>%s</ROWDATA></DATAPACKET>' \
    "$member_fields" '<ROW PlayerID="1001" Surname="Brown" GivenName="Cy"/><ROW PlayerID="1002" Surname="Green" GivenName="Di"/>' \
    > "$app/Export/NewPlayers.xml"
  printf '<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>%s</FIELDS><PARAMS/></METADATA><ROWDATA>%s</ROWDATA></DATAPACKET>' \
    '<FIELD attrname="PlayerID" fieldtype="i4"/><FIELD attrname="FinishPos" fieldtype="i4"/>' '<ROW PlayerID="1" FinishPos="1"/>' \
    > "$app/Export/RegisteredPlayers(2010-05-21).xml"
  printf '<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>%s</FIELDS><PARAMS/></METADATA><ROWDATA>%s</ROWDATA></DATAPACKET>' \
    '<FIELD attrname="FinishPos" fieldtype="i4"/><FIELD attrname="PrizeValue" fieldtype="i4"/>' '<ROW FinishPos="1" PrizeValue="100"/>' \
    > "$app/Export/EventPrizes/RegisteredPrizes(2010-05-21).xml"
  rm -rf "$app/Export/OldResults"

  start_display "$size"
  start_wm
  # No Secret Service on this display's session.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
  start_program
  open_synchronise

  # A user name the league does not know; the tick, then the password.
  click_at "$sync" 280 122
  xdotool type --delay 30 "clbu"
  click_at "$sync" 190 187 # "Save Login Details"
  answer_next_box key "$sync"
  keep_screenshot Ticked"$size"
  click_at "$sync" 280 162
  xdotool type --delay 30 "s3cret"
  sleep 1
  keep_screenshot Password"$size"
  [[ $(wc -l < "$work/boxes.log") == 1 ]] || fail "boxes while typing: $(cat "$work/boxes.log")"
  click_at "$sync" 216 222

  # The duplicate 1002: its window takes the number typed at once.
  answer_next_box key
  change=$(wait_window "Change PlayerID Form")
  sleep 0.5
  xdotool type --delay 40 555
  keep_screenshot ChangeNumber"$size"
  xdotool key Tab space
  answer_next_box key
  answer_next_box key "$sync"
  keep_screenshot SynchronizeAgain"$size"
  grep -q 'PlayerID="555"' "$app/Export/NewPlayers.xml" || fail "the new number was not typed into its box"

  # Space presses the button again; the league refuses the login.
  xdotool key space
  answer_next_box key
  answer_next_box key "$sync"
  keep_screenshot LoginRefused"$size"
  xdotool type --delay 40 club
  xdotool key shift+Tab space
  answer_next_box key
  answer_next_box key
  answer_next_box key
  upload=$(wait_window "Upload Game Results")
  grep -qx "/GetGames.php" "$work/league.log" || fail "the corrected login did not run the chain: $(cat "$work/league.log")"
  told=$(cut -f3 "$work/boxes.log")
  expected="The password cannot be saved: the desktop's keyring (Secret Service) is not available. Only the user name is saved.
Duplicate Player ID's exist between this client program and the server, you must resolve these before uploading results.
This Player ID has been modified and all game results yet to be uploaded have been updated to reflect the change
As there were duplicate ID's found you will need to attempt to synchronize again before uploading results
New player upload complete. A player list will now be downloaded
Authentication Failed. Please check login details and try again.
New player upload complete. A player list will now be downloaded
Players list download complete. Any player detail updates required will now be made
Updating players complete. Now upload game results."
  [[ "$told" == "$expected" ]] || fail "boxes: $(cat "$work/boxes.log")"

  # An upload whose archive copy cannot be written, after the league took
  # it: once its box is answered the keys are on the upload button again.
  sleep 0.5
  click_at "$upload" 150 60
  click_at "$upload" 150 256
  click_at "$upload" 144 436
  answer_next_box key
  sleep 0.5
  keep_screenshot UploadFailed"$size"
  xdotool key space
  answer_next_box key
  [[ $(grep -c "^/UploadResults.php" "$work/league.log") == 2 ]] || fail "Space did not upload again: $(cat "$work/league.log")"
  told=$(cut -f3 "$work/boxes.log" | tail -n2)
  [[ "$told" == $'Error while attempting to upload results file...\nError while attempting to upload results file...' ]] \
    || fail "boxes: $(cat "$work/boxes.log")"

  click_at "$upload" 411 436 # "Finished Uploading Results"
  wait_gone "Upload Game Results"
  wait_gone "Synchronize to web"
  close_and_wait "$main"
  [[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
  stop_display
  stop_league
}

one_run 1024x768
one_run 1920x1080
echo "ok"
