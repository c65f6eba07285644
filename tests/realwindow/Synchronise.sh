# A whole synchronisation and an upload through the real windows against a
# fake league service over HTTPS: the operator opens "&Upload/Synchronize",
# types the login, presses the button and confirms each step; the response
# window shows the league's answer; the upload window lists the open games and
# the waiting results file; uploading archives the file and lists what is left.
# The fake league makes its certificates in TMPDIR and leaves none behind.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"

# One whole run on a display of the given size, in a fresh program folder
# against a fresh league.
one_run() {
  local size=$1
  rm -rf "$work/app" "$work/boxes.log"

  # The program folder: the league's settings, a new member, one event's results.
  cp -r "$staged" "$work/app"
  app="$work/app"
  start_league
  packet() {
    printf '<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>%s</FIELDS><PARAMS/></METADATA><ROWDATA>%s</ROWDATA></DATAPACKET>' "$1" "$2"
  }
  member_fields='<FIELD attrname="PlayerID" fieldtype="i4"/><FIELD attrname="Surname" fieldtype="string" WIDTH="50"/><FIELD attrname="GivenName" fieldtype="string" WIDTH="50"/>'
  packet "$member_fields" '<ROW PlayerID="1" Surname="Smith" GivenName="Anne"/><ROW PlayerID="2" Surname="Jones" GivenName="Bob"/>' > "$app/Import/PlayerList.xml"
  packet "$member_fields" '<ROW PlayerID="1001" Surname="Brown" GivenName="Cy"/>' > "$app/Export/NewPlayers.xml"
  results="RegisteredPlayers(2010-05-21).xml"
  packet '<FIELD attrname="PlayerID" fieldtype="i4"/><FIELD attrname="FinishPos" fieldtype="i4"/>' \
    '<ROW PlayerID="1" FinishPos="2"/><ROW PlayerID="1001" FinishPos="1"/>' > "$app/Export/$results"
  packet '<FIELD attrname="FinishPos" fieldtype="i4"/><FIELD attrname="PrizeValue" fieldtype="i4"/><FIELD attrname="Description" fieldtype="string" WIDTH="50"/>' \
    '<ROW FinishPos="1" PrizeValue="100" Description="Winner"/>' > "$app/Export/EventPrizes/RegisteredPrizes(2010-05-21).xml"
  packet '<FIELD attrname="User" fieldtype="string" WIDTH="255"/><FIELD attrname="Pass" fieldtype="string" WIDTH="8192"/>' '' > "$app/Weblogin.xml"

  start_display "$size"
  start_program
  open_synchronise
  # A mistyped user name first, corrected.
  click_at "$sync" 280 122
  xdotool type --delay 30 "clbu"
  xdotool key BackSpace BackSpace BackSpace
  xdotool type --delay 30 "lub"
  click_at "$sync" 280 162
  xdotool type --delay 30 "s3cret"
  keep_screenshot Login"$size"
  click_at "$sync" 216 222

  # Each step's message of completion, confirmed as the operator would; with
  # no window manager the box is given the keyboard first.
  last_box=
  confirm() {
    local box
    box=$(next_box)
    sleep 0.3
    [[ -n "${1:-}" ]] && keep_screenshot "$1"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    box_answered "$box"
  }
  confirm Response"$size"
  confirm
  confirm

  upload=$(wait_window "Upload Game Results")
  sleep 0.5
  keep_screenshot Upload"$size"
  grep -qx "/GetGames.php" "$work/league.log" || fail "the open games were not fetched: $(cat "$work/league.log")"
  xdotool search --onlyvisible --name "^Response from server\$" >/dev/null 2>&1 && fail "the response window stayed over the upload window"

  # The second game and the results file, then the upload.
  click_at "$upload" 150 60
  click_at "$upload" 150 256
  click_at "$upload" 144 436
  for _ in $(seq 100); do
    [[ -e "$app/Export/OldResults/$results" ]] && break
    sleep 0.1
  done
  sleep 1
  keep_screenshot Uploaded"$size"
  grep -qx "/UploadResults.php EventID=72" "$work/league.log" || fail "no upload for game 72: $(cat "$work/league.log")"
  [[ -e "$app/Export/OldResults/$results" ]] || fail "no archive copy"
  [[ -e "$app/Export/$results" ]] && fail "the uploaded file is still waiting"
  grep -q 'PlayerID="1001"' "$app/Export/NewPlayers.xml" && fail "the accepted new member is still in the new-members file"
  grep -q 'PlayerID="1001"' "$app/Import/PlayerList.xml" || fail "the league's member list was not downloaded"

  expected=$'/GetBaseSyncURL.php\n/InsertNewPlayers.php\n/GetPlayers.php\n/GetGames.php\n/UploadResults.php EventID=72\n/GetGames.php'
  [[ "$(cat "$work/league.log")" == "$expected" ]] || fail "requests: $(cat "$work/league.log")"

  # "Finished Uploading Results" closes both windows.
  click_at "$upload" 411 436
  wait_gone "Upload Game Results"
  wait_gone "Synchronize to web"
  grep -v "^MessageDialog" "$work/boxes.log" && fail "unexpected boxes: $(cat "$work/boxes.log")"
  [[ $(grep -c "^MessageDialog" "$work/boxes.log") == 3 ]] || fail "boxes: $(cat "$work/boxes.log")"
  close_and_wait "$main"
  [[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  stop_league
}

one_run 1280x1024
one_run 1280x720
echo "ok"
