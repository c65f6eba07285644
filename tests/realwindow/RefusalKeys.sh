# Under a window manager: after a box about one box's (or cell's) text, the
# keys are in that box with its whole text selected, in every window and for
# every way out of the box. Each row of a table names a window, a box, a text
# the window refuses, the way out the operator takes, the answer to the box
# (Return, a click on its OK, Escape) and a good text; the row types the good
# text at once and reads what the program then saves (the defaults, the game
# state, the blinds, prizes, registrations and member files) or the boxes it
# tells: the good text replaced the refused one and no other value changed.
# The set-up window's rows run before a game on a 1024x768 screen and during
# a game on a 1920x1080 screen; the other windows' rows in programs of their
# own. Positions inside the windows come from their fixed designs.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"

# A box comes within a few seconds or not at all.
box_wait_tries=40

# A failure names the row it happened in.
# REFUSAL_ROWS, a pattern, runs only the rows it matches; REFUSAL_SKIP skips
# the rows it matches (REFUSAL_SESSIONS at the end picks the program runs).
row=
fail() {
  [[ -n "$row" && -n "${xvfb_pid:-}" ]] && keep_screenshot "Failure${session_no:-}"
  echo "FAIL: ${row:+[$row] }$*" >&2
  exit 1
}
picked() {
  [[ -z "${REFUSAL_ROWS:-}" || "$row" =~ $REFUSAL_ROWS ]] &&
    [[ -z "${REFUSAL_SKIP:-}" || ! "$row" =~ $REFUSAL_SKIP ]]
}

boxes_told() { [[ -f "$work/boxes.log" ]] && wc -l <"$work/boxes.log" || echo 0; }

# The answers rotate over the rows whose table leaves them to the script,
# row by row through each session, whichever rows run.
answers=(key click escape)
rows_read=0
next_answer() { echo "${answers[rows_read % 3]}"; }

# The attributes of a saved record as name=value lines.
record_of() { # <file> [<number of the record, 1 unless given>]
  grep -o '<ROW [^>]*>' "$1" | sed -n "${2:-1}p" | grep -o '[A-Za-z_]*="[^"]*"' | tr -d '"'
}

# Fails unless the record lines $2 are the lines $1 with the changes $3
# (name=value lines) and nothing else.
expect_record() { # <before> <after> <changes> <what>
  local want=$1 line name
  while IFS= read -r line; do
    [[ -z "$line" ]] && continue
    name=${line%%=*}
    grep -q "^$name=" <<<"$want" || fail "$4: no $name in the saved record"
    want=$(sed "s|^$name=.*|$line|" <<<"$want")
  done <<<"$3"
  [[ "$2" == "$want" ]] || fail "$4: saved $(diff <(echo "$want") <(echo "$2") | grep '^[<>]' | tr '\n' ' ')"
}

# ---- The set-up window ------------------------------------------------------
declare -A at=(
  [chips]="178 105"  [level]="150 134"  [level_arrow]="239 134" [state]="200 167"
  [accent_arrow]="239 195" [simple_blinds]="37 366" [buyin]="463 264"
  [rebuy]="463 290"  [addon]="463 316"  [symbol]="470 489"     [blind2]="559 95"
  [blinds_default]="747 500" [set_default]="445 549" [hide]="622 549"
)
# The saved column of each box the rows use.
declare -A column_of=([rebuy]=RebuyCost [buyin]=BuyIn [symbol]=CurrencySymbol
  [state]=DefaultState [level]=StartingBlindLevel)
config="$work/app/DefaultGameConfig.xml"
blinds="$work/app/DefaultBlinds.xml"

# Clicks a box of the set-up window, selects its text and types over it.
setup_type() { # <box> <text>
  # shellcheck disable=SC2086
  click_at "$setup" ${at[$1]}
  sleep 0.2
  [[ "$1" == blind2 ]] && xdotool key F2
  xdotool key ctrl+a
  # A letter outside the keyboard's map is typed through a remapped key:
  # slowly, so the program has read the new map before the key comes.
  xdotool type --delay 150 "$2"
  sleep 0.3
}

# The way out of the box $2.
setup_leave() { # <way> <box>
  local other=chips
  case $1 in
    tab) xdotool key Tab ;;
    shift_tab) xdotool key shift+Tab ;;
    # shellcheck disable=SC2086
    click_box) [[ "$2" == blind2 ]] && other=addon; click_at "$setup" ${at[$other]} ;;
    # shellcheck disable=SC2086
    level_arrow|accent_arrow|simple_blinds|blinds_default|hide) click_at "$setup" ${at[$1]} ;;
    close) "$wmclose" "$setup" ;;
    alt_f4) xdotool key alt+F4 ;;
    *) fail "no way out '$1'" ;;
  esac
}

# Waits up to 3 seconds for the file $1 to be written after the moment $2.
saved_anew() {
  for _ in $(seq 30); do
    [[ -f "$1" ]] && (( $(date -r "$1" +%s%N) > ${2/./} )) && { sleep 0.1; return 0; }
    sleep 0.1
  done
}

# Saves the window's boxes as the defaults and prints the saved record (or
# the saved blinds row 2). A box shown here fails the row.
setup_saved() { # <box>
  local told stamp
  told=$(boxes_told)
  stamp=$(date +%s.%N)
  if [[ "$1" == blind2 ]]; then
    # shellcheck disable=SC2086
    click_at "$setup" ${at[blinds_default]}
    saved_anew "$blinds" "$stamp"
    [[ "$(boxes_told)" == "$told" ]] || fail "saving the blinds told: $(tail -n1 "$work/boxes.log")"
    grep -o '<ROW [^>]*>' "$blinds"
  else
    # shellcheck disable=SC2086
    click_at "$setup" ${at[set_default]}
    saved_anew "$config" "$stamp"
    [[ "$(boxes_told)" == "$told" ]] || fail "saving the defaults told: $(tail -n1 "$work/boxes.log")"
    record_of "$config"
  fi
}

# One row of the set-up window: box, refused text, way out, answer, good text,
# and the saved value the good text makes.
setup_row() { # <box> <bad> <way> <answer> <good> <saved>
  local before after told change
  if [[ "$1" == blind2 ]]; then before=$(grep -o '<ROW [^>]*>' "$blinds"); else before=$(record_of "$config"); fi
  told=$(boxes_told)
  setup_type "$1" "$2"
  setup_leave "$3" "$1"
  answer_next_box "$4" "$setup"
  (( $(boxes_told) == told + 1 )) || fail "$(( $(boxes_told) - told )) boxes were told: $(tail -n3 "$work/boxes.log")"
  xdotool search --onlyvisible --name "^$setup_title\$" | grep -qx "$setup" || fail "the window closed"
  [[ -n "$shot" ]] && { keep_screenshot "$shot"; shot=; }
  xdotool type --delay 40 "$5"
  xdotool key Return
  sleep 0.3
  after=$(setup_saved "$1")
  if [[ "$1" == blind2 ]]; then
    local want
    want=$(sed '2s/Small_Blind="[^"]*"/Small_Blind="'"$6"'"/' <<<"$before")
    [[ "$after" == "$want" ]] || fail "the saved blinds are $(diff <(echo "$want") <(echo "$after") | grep '^[<>]' | tr '\n' ' ')"
  else
    expect_record "$before" "$after" "${column_of[$1]}=$6" "the defaults"
  fi
}

# The set-up window's rows: box | refused text | way out | answer (- rotates)
# | good text | what it saves. The starting level is saved as its entry.
setup_rows="
rebuy|abc|tab|-|22|22
rebuy|abc|shift_tab|-|23|23
rebuy|abc|click_box|-|24|24
rebuy|abc|simple_blinds|-|25|25
rebuy|abc|blinds_default|-|26|26
rebuy|abc|hide|-|27|27
rebuy|abc|close|-|28|28
rebuy|abc|alt_f4|-|29|29
buyin|Ł5|tab|-|15|15
symbol|Ł|tab|-|R|R
rebuy|abc|level_arrow|-|20|20
rebuy|abc|accent_arrow|-|21|21
state|NŁW|tab|-|VIC|VIC
blind2|abc|tab|-|60|60
blind2|abc|click_box|-|70|70
level|7000/14000|tab|-|100/200+0|4
"

run_setup_rows() { # <phase>
  local box bad way answer good saved
  while IFS='|' read -r box bad way answer good saved; do
    [[ -z "$box" ]] && continue
    [[ "$answer" == - ]] && answer=$(next_answer)
    rows_read=$((rows_read + 1))
    row="set-up window $1: $box \"$bad\", $way, $answer"
    picked || continue
    setup_row "$box" "$bad" "$way" "$answer" "$good" "$saved"
    echo "ok: $row"
    row=
  done <<<"$setup_rows"
}

# A display of the given size with a window manager, and a program folder
# and box log of the session's own.
fresh_session() { # <screen>
  start_display "$1"
  start_wm
  rm -rf "$work/app" "$work/boxes.log" "$work/layout.log"
}

setup_session() { # <screen> <phase>
  fresh_session "$1"
  start_program
  main=$(wait_window "$main_title")
  sleep 1
  setup=$(open_setup "$main")
  if [[ "$2" == "during a game" ]]; then
    type_runners "$setup" 4
    press_begin "$setup"
    sleep 0.5
    setup=$(open_setup "$main")
  fi
  shot="Refused$1"
  run_setup_rows "$2"
  "$wmclose" "$setup"
  wait_gone "$setup_title"
  end_session
}

# The rebuy, prize split and time/blinds windows' rows, during a game.
game_windows_session() { # <screen>
  fresh_session "$1"
  start_program
  main=$(wait_window "$main_title")
  sleep 1
  setup=$(open_setup "$main")
  type_runners "$setup" 4
  press_begin "$setup"
  sleep 0.5
  run_rebuy_rows
  run_time_rows
  end_session
}

# ---- The rebuy/add-on window ------------------------------------------------
# "xyz" in Add to Prize; the operator clicks into Number of Add-Ons, then the
# Add to Prize button. After the box "99" and the button add 99 to the prize,
# and the Add On button takes one add-on, as Number of Add-Ons still says.
run_rebuy_rows() {
  local answer before after told
  answer=$(next_answer)
  rows_read=$((rows_read + 1))
  row="rebuy window: Add to Prize \"xyz\", Number of Add-Ons then Add to Prize, $answer"
  picked || return 0
  click_control RebuyAddonButton
  rebuy=$(wait_window "$rebuy_title")
  sleep 0.5
  before=$(state_now)
  told=$(boxes_told)
  click_at "$rebuy" 210 295
  xdotool key ctrl+a
  xdotool type --delay 40 xyz
  click_at "$rebuy" 224 67
  sleep 0.3
  click_at "$rebuy" 305 295
  answer_next_box "$answer" "$rebuy"
  (( $(boxes_told) == told + 1 )) || fail "$(( $(boxes_told) - told )) boxes were told: $(tail -n3 "$work/boxes.log")"
  xdotool type --delay 40 99
  click_at "$rebuy" 305 295
  sleep 0.3
  click_at "$rebuy" 317 67
  after=$(state_now)
  (( $(boxes_told) == told + 1 )) || fail "the good text was told: $(tail -n1 "$work/boxes.log")"
  expect_record "$before" "$after" $'ManualAdjustCash=99\nAddOns=1\nAddOnPrize=109\nAddOnChipsTotal=3000' "the game state"
  echo "ok: $row"
  row=
  run_split_row
  "$wmclose" "$rebuy"
  wait_gone "$rebuy_title"
}

# ---- The prize split window -------------------------------------------------
# "qq" in place 4; the operator clicks into Prize Pool to Split, then the
# Prize Split button. After the box "34" replaces "qq": the button splits
# without another box.
run_split_row() {
  local answer told split
  answer=$(next_answer)
  rows_read=$((rows_read + 1))
  row="prize split: place 4 \"qq\", Prize Pool to Split then Prize Split, $answer"
  picked || return 0
  click_at "$rebuy" 110 576 # "Prize Split"
  split=$(wait_window "Prize Split Calculation")
  sleep 0.5
  told=$(boxes_told)
  click_at "$split" 78 158
  xdotool key ctrl+a
  xdotool type --delay 40 qq
  click_at "$split" 232 23
  sleep 0.3
  click_at "$split" 91 332
  answer_next_box "$answer" "$split"
  (( $(boxes_told) == told + 1 )) || fail "$(( $(boxes_told) - told )) boxes were told: $(tail -n3 "$work/boxes.log")"
  xdotool type --delay 40 34
  click_at "$split" 91 332
  sleep 0.5
  (( $(boxes_told) == told + 1 )) || fail "the good text was told: $(tail -n1 "$work/boxes.log")"
  echo "ok: $row"
  row=
  "$wmclose" "$split"
  wait_gone "Prize Split Calculation"
}

# ---- Modify Time/Blinds -----------------------------------------------------
# "abc" in Set Time Remaining, then Submit, once after Tab and once at once.
# After the box "2" replaces "abc": Submit takes it without another box and
# closes the window, and the game's level is as it was.
run_time_rows() {
  local way answer told before after tb
  for way in tab submit; do
    answer=$(next_answer)
    rows_read=$((rows_read + 1))
    row="modify time/blinds: Set Time Remaining \"abc\", $way, $answer"
    picked || continue
    before=$(state_now)
    alt_key "$main" m
    tb=$(wait_window "Modify Time/Blinds")
    sleep 0.5
    told=$(boxes_told)
    click_at "$tb" 159 55
    xdotool key ctrl+a
    xdotool type --delay 40 abc
    [[ "$way" == tab ]] && xdotool key Tab
    click_at "$tb" 66 99 # "Submit"
    answer_next_box "$answer" "$tb"
    (( $(boxes_told) == told + 1 )) || fail "$(( $(boxes_told) - told )) boxes were told: $(tail -n3 "$work/boxes.log")"
    xdotool type --delay 40 2
    click_at "$tb" 66 99
    wait_gone "Modify Time/Blinds"
    (( $(boxes_told) == told + 1 )) || fail "the good text was told: $(tail -n1 "$work/boxes.log")"
    after=$(state_now)
    expect_record "$before" "$after" "" "the game state"
    echo "ok: $row"
    row=
  done
}
# The game state file once the clock has saved it again.
state_now() { sleep 1.5; check_state_file; }

# Ends the program and its display.
end_session() {
  close_and_wait "$main"
  [[ "$exit_code" == 0 ]] || fail "exit code $exit_code"
  stop_display
}

# ---- The results window's prize table ---------------------------------------
results_title="Results & Prizes"
position_box="316 378"
# The cell (row, column 1 value or 2 description) of the prize table.
click_prize_cell() { click_at "$results" "$([[ "$2" == 1 ]] && echo 720 || echo 812)" $((48 + 24 * $1)); }
rows_of() { grep -o '<ROW [^/]*/>' "$1" | tr '\n' ' '; }

# A key of its own for the rupee sign, which the code page lacks: without one
# xdotool maps a key to it for each press and back at once, and the program
# may read the key after the mapping is gone.
bind_rupee_key() {
  xkbcomp "$DISPLAY" - 2>/dev/null |
    awk '/^xkb_symbols/ { symbols = 1 }
         symbols && /^ *key </ && !done { print "    key <I248> { [ U20B9 ] };"; done = 1 }
         { print }' |
    xkbcomp -w 0 - "$DISPLAY" || fail "the rupee sign got no key"
  sleep 0.5
}

prize_leave() { # <way>
  case $1 in
    # Tab moves on inside the table; Ctrl+Tab leaves it from any cell.
    ctrl_tab) xdotool key ctrl+Tab ;;
    # shellcheck disable=SC2086
    click_box) click_at "$results" $position_box ;;
    bust) click_at "$results" 390 33; click_at "$results" 316 97 ;; # a player still in, then bust
    hide) click_at "$results" 540 375 ;;
    close) "$wmclose" "$results" ;;
    *) fail "no way out '$1'" ;;
  esac
}

# One row of the prize table: column (1 value, 2 description), refused text,
# way out, answer, good text. Row 3 of the table takes the texts; the prizes
# then saved hold the good text in its place, the other prizes as they were,
# and the busts the registration file holds are as they were.
declare -A prize=([1v]=250 [1d]=Cash [3v]=2 [3d]=)
prize_row() { # <column> <bad> <way> <answer> <good>
  local told registered want
  told=$(boxes_told)
  registered=$(rows_of "$registrations")
  click_prize_cell 3 "$1"
  xdotool key ctrl+a
  xdotool type --delay 150 "$2"
  prize_leave "$3"
  answer_next_box "$4" "$results"
  (( $(boxes_told) == told + 1 )) || fail "$(( $(boxes_told) - told )) boxes were told: $(tail -n3 "$work/boxes.log")"
  xdotool search --onlyvisible --name "^$results_title\$" | grep -qx "$results" || fail "the window closed"
  [[ -n "$shot" ]] && { keep_screenshot "$shot"; shot=; }
  xdotool type --delay 40 "$5"
  xdotool key Return
  # shellcheck disable=SC2086
  click_at "$results" $position_box
  sleep 0.5
  (( $(boxes_told) == told + 1 )) || fail "the good text was told: $(tail -n1 "$work/boxes.log")"
  if [[ "$1" == 1 ]]; then prize[3v]=$5; else prize[3d]=$5; fi
  want="<ROW FinishPos=\"1\" PrizeValue=\"${prize[1v]}\" Description=\"${prize[1d]}\"/> <ROW FinishPos=\"3\" PrizeValue=\"${prize[3v]}\" Description=\"${prize[3d]}\"/> "
  [[ "$(rows_of "$prizes")" == "$want" ]] || fail "the prizes saved are $(rows_of "$prizes")"
  [[ "$(rows_of "$registrations")" == "$registered" ]] || fail "the registrations became $(rows_of "$registrations")"
}

# column | refused text | way out | answer (- rotates) | good text
prize_rows="
1|abc|click_box|-|4
1|abc|bust|-|5
1|abc|hide|-|6
1|abc|close|-|7
2|₹ gift|click_box|-|Gift1
2|₹ gift|bust|-|Gift2
2|₹ gift|close|-|Gift3
1|abc|ctrl_tab|-|3
2|₹ gift|ctrl_tab|-|Gift
"

run_prize_rows() {
  local column bad way answer good
  while IFS='|' read -r column bad way answer good; do
    [[ -z "$column" ]] && continue
    [[ "$answer" == - ]] && answer=$(next_answer)
    rows_read=$((rows_read + 1))
    row="prize table: $([[ "$column" == 1 ]] && echo value || echo description) \"$bad\", $way, $answer"
    picked || continue
    prize_row "$column" "$bad" "$way" "$answer" "$good"
    echo "ok: $row"
    row=
  done <<<"$prize_rows"
}

# ---- The member list --------------------------------------------------------
# Add New Member with "abc" for Date of Birth, then Add and Register: after the
# box the keys are in Date of Birth, and the member is added as typed with the
# date typed after the box (saved year first).
run_new_member_row() {
  local answer told
  answer=$(next_answer)
  rows_read=$((rows_read + 1))
  row="member list: Date of Birth \"abc\", Add and Register, $answer"
  picked || return 0
  told=$(boxes_told)
  local field
  for field in "50 Reyes" "80 Rita" "350 779" "140 abc"; do
    click_at "$list" 490 "${field%% *}"
    xdotool type --delay 40 "${field#* }"
  done
  click_at "$list" 373 401 # "Add and Register"
  answer_next_box "$answer" "$list"
  (( $(boxes_told) == told + 1 )) || fail "$(( $(boxes_told) - told )) boxes were told: $(tail -n3 "$work/boxes.log")"
  xdotool type --delay 40 01/02/1990
  click_at "$list" 373 401
  sleep 0.5
  (( $(boxes_told) == told + 1 )) || fail "the good text was told: $(tail -n1 "$work/boxes.log")"
  local added
  added=$(grep -o '<ROW [^>]*PlayerID="779"[^>]*>' "$work/app/Export/NewPlayers.xml" 2>/dev/null) || fail "no member 779 was added"
  [[ "$added" == *' Surname="Reyes" GivenName="Rita" KnownAs="Rita Reyes" DOB="19900201" Mobile="" StreetAddress=""'* ]] ||
    fail "the member added is $added"
  echo "ok: $row"
  row=
}

# "abc" in the finish-position box; the operator clicks on a finished player,
# then Set Finish Position. After the box "1" lands in the box and the button
# gives the player place 1; no other registration changes.
run_finish_row() {
  local answer told out busted want
  answer=$(next_answer)
  rows_read=$((rows_read + 1))
  row="results window: finish position \"abc\", a player then Set Finish Position, $answer"
  picked || return 0
  click_at "$results" 390 33 # the first player still in
  click_at "$results" 316 97 # bust
  sleep 0.5
  busted=$(rows_of "$registrations")
  out=$(grep -o '<ROW [^/]*FinishPos="[^"]*"/>' "$registrations" | head -n1) || fail "nobody was busted"
  told=$(boxes_told)
  # shellcheck disable=SC2086
  click_at "$results" $position_box
  xdotool key ctrl+a
  xdotool type --delay 40 abc
  click_at "$results" 150 33 # the finished player
  click_at "$results" 215 377 # "Set Finish Position"
  answer_next_box "$answer" "$results"
  (( $(boxes_told) == told + 1 )) || fail "$(( $(boxes_told) - told )) boxes were told: $(tail -n3 "$work/boxes.log")"
  xdotool type --delay 40 1
  click_at "$results" 215 377
  sleep 0.5
  (( $(boxes_told) == told + 1 )) || fail "the good text was told: $(tail -n1 "$work/boxes.log")"
  want=${busted/"$out"/$(sed 's/FinishPos="[^"]*"/FinishPos="1"/' <<<"$out")}
  [[ "$(rows_of "$registrations")" == "$want" ]] || fail "the registrations are $(rows_of "$registrations"), not $want"
  echo "ok: $row"
  row=
}

# Edit Player on member 1001 with "31/31/99" for Date of Birth, then Update:
# after the box the keys are in Date of Birth, and the update, once told,
# holds the date typed after the box and the member's name as it was.
run_edit_member_row() {
  local answer told edit updated
  answer=$(next_answer)
  rows_read=$((rows_read + 1))
  row="edit player: Date of Birth \"31/31/99\", Update, $answer"
  picked || return 0
  click_at "$list" 239 78
  xdotool key ctrl+a
  xdotool type --delay 40 1001
  sleep 0.4
  click_at "$list" 60 106 # the one member listed
  click_at "$list" 222 275 # "Edit Player"
  edit=$(wait_window "Edit Player Details")
  sleep 0.5
  told=$(boxes_told)
  click_at "$edit" 193 141
  xdotool key ctrl+a
  xdotool type --delay 40 31/31/99
  click_at "$edit" 74 412 # "Update"
  answer_next_box "$answer" "$edit"
  (( $(boxes_told) == told + 1 )) || fail "$(( $(boxes_told) - told )) boxes were told: $(tail -n3 "$work/boxes.log")"
  xdotool type --delay 40 02/03/1980
  click_at "$edit" 74 412
  answer_next_box key
  wait_gone "Edit Player Details"
  [[ "$(tail -n +$((told + 2)) "$work/boxes.log" | cut -f3)" == "Player Details Updated" ]] ||
    fail "after the good text the boxes were: $(tail -n +$((told + 2)) "$work/boxes.log")"
  updated=$(grep -o '<ROW [^>]*PlayerID="1001"[^>]*>' "$work/app/Export/UpdatedPlayers.xml" 2>/dev/null) || fail "member 1001 was not updated"
  [[ "$updated" == *' Surname="Abernethy" GivenName="Clara" '* && "$updated" == *' DOB="19800302" '* &&
     "$updated" != *31/31* ]] || fail "the update saved is $updated"
  echo "ok: $row"
  row=
  xdotool windowfocus --sync "$list"
}

# Five members registered, three of them out, the first prize set; then the
# rows of the results window.
results_session() { # <screen>
  fresh_session "$1"
  open_member_list
  xdotool windowfocus --sync "$list"
  sleep 0.5
  for number in 1001 1008 1015 1022 1029; do
    click_at "$list" 239 78
    xdotool key ctrl+a
    xdotool type --delay 40 "$number"
    sleep 0.4
    click_at "$list" 60 106 # the one member listed
    click_at "$list" 76 275 # "Register Player"
    sleep 0.4
  done
  click_at "$list" 513 401 # "Hide Window"
  wait_gone "Add Player From List"
  "$wmclose" "$setup"
  wait_gone "$setup_title"
  click_control ResultsButton
  results=$(wait_window "$results_title")
  xdotool windowfocus --sync "$results"
  sleep 0.5
  click_prize_cell 1 1
  xdotool type --delay 40 "250"
  xdotool key Tab
  xdotool type --delay 40 "Cash"
  xdotool key Return
  click_prize_cell 3 1
  xdotool type --delay 40 "2"
  xdotool key Return
  # shellcheck disable=SC2086
  click_at "$results" $position_box
  sleep 0.5
  local day
  day=$(date +%Y-%m-%d)
  registrations="$work/app/Export/RegisteredPlayers($day).xml"
  prizes="$work/app/Export/EventPrizes/RegisteredPrizes($day).xml"
  [[ -f "$prizes" ]] || fail "no prizes file; boxes: $(cat "$work/boxes.log" 2>/dev/null)"
  bind_rupee_key
  shot="PrizeRefused$1"
  run_finish_row
  run_prize_rows
  click_at "$results" 540 375 # "Hide"
  wait_gone "$results_title"
  end_session
}

# The member list's rows, in a program with registration on.
members_session() { # <screen>
  fresh_session "$1"
  open_member_list
  xdotool windowfocus --sync "$list"
  sleep 0.5
  run_new_member_row
  run_edit_member_row
  click_at "$list" 513 401 # "Hide Window"
  wait_gone "Add Player From List"
  "$wmclose" "$setup"
  wait_gone "$setup_title"
  end_session
}

# ---- Synchronisation ----------------------------------------------------------
# New member 1002 is one the league holds already, and the league knows one
# login, "club". The change-number window takes "555" typed at once when it
# opens; then a login the league refuses: after its box the keys are in
# Username, its text selected, and "club" typed there runs the whole chain.
sync_session() { # <screen>
  local packet='<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>%s</FIELDS><PARAMS/></METADATA><ROWDATA>%s</ROWDATA></DATAPACKET>'
  rm -rf "$work/app" "$work/boxes.log" "$work/layout.log"
  cp -r "$staged" "$work/app"
  printf "$packet" '<FIELD attrname="PlayerID" fieldtype="i4"/><FIELD attrname="Surname" fieldtype="string" WIDTH="50"/><FIELD attrname="GivenName" fieldtype="string" WIDTH="50"/>' \
    '<ROW PlayerID="1002" Surname="Green" GivenName="Di"/>' > "$work/app/Export/NewPlayers.xml"
  printf "$packet" '<FIELD attrname="PlayerID" fieldtype="i4"/><FIELD attrname="FinishPos" fieldtype="i4"/>' \
    '<ROW PlayerID="1" FinishPos="1"/>' > "$work/app/Export/RegisteredPlayers(2010-05-21).xml"
  printf "$packet" '<FIELD attrname="FinishPos" fieldtype="i4"/><FIELD attrname="PrizeValue" fieldtype="i4"/>' \
    '<ROW FinishPos="1" PrizeValue="100"/>' > "$work/app/Export/EventPrizes/RegisteredPrizes(2010-05-21).xml"
  rm -rf "$work/app/Export/OldResults"
  start_league
  start_display "$1"
  start_wm
  start_program
  open_synchronise
  click_at "$sync" 280 122 # "Username"
  xdotool type --delay 40 clbu
  click_at "$sync" 280 162 # "Password"
  xdotool type --delay 40 s3cret

  local answer told
  answer=$(next_answer)
  rows_read=$((rows_read + 1))
  row="change member number: \"555\" typed at once"
  if picked; then
    click_at "$sync" 216 222 # "Synchronize"
    answer_next_box key
    wait_window "Change PlayerID Form" >/dev/null
    sleep 0.5
    xdotool type --delay 40 555
    xdotool key Tab space
    answer_next_box key
    answer_next_box key "$sync"
    grep -q 'PlayerID="555"' "$work/app/Export/NewPlayers.xml" ||
      fail "the new members are $(grep -o '<ROW [^>]*>' "$work/app/Export/NewPlayers.xml")"
    echo "ok: $row"
  fi

  answer=$(next_answer)
  rows_read=$((rows_read + 1))
  row="synchronisation: Username \"clbu\" refused by the league, Synchronize, $answer"
  if picked; then
    told=$(boxes_told)
    click_at "$sync" 216 222
    answer_next_box key # the new members went up
    answer_next_box "$answer" "$sync"
    [[ "$(tail -n1 "$work/boxes.log" | cut -f3)" == "Authentication Failed. Please check login details and try again." ]] ||
      fail "the boxes were $(tail -n +$((told + 1)) "$work/boxes.log")"
    [[ -n "$shot" ]] && { keep_screenshot "$shot"; shot=; }
    xdotool type --delay 40 club
    click_at "$sync" 216 222
    answer_next_box key
    answer_next_box key
    answer_next_box key
    upload=$(wait_window "Upload Game Results")
    (( $(grep -c "Authentication Failed" "$work/boxes.log") == 1 )) || fail "the login was refused again: $(cat "$work/boxes.log")"
    grep -qx "/GetGames.php" "$work/league.log" || fail "the corrected login did not run the chain: $(cat "$work/league.log")"
    echo "ok: $row"
    click_at "$upload" 411 436 # "Finished Uploading Results"
    wait_gone "Upload Game Results"
  fi
  row=
  "$wmclose" "$sync" 2>/dev/null || true
  wait_gone "Synchronize to web"
  end_session
  stop_league
}

# Each session is a program of its own on a display of its own: a failed row
# ends its session only, and the script fails at the end, naming the
# sessions that failed. REFUSAL_SESSIONS, a pattern, runs only the sessions
# it matches.
failed=()
session_no=1
session() {
  [[ "$*" =~ ${REFUSAL_SESSIONS:-.} ]] || return 0
  # Not as a condition, which would switch errexit off inside.
  local status=0
  set +e
  # shellcheck disable=SC2030,SC2031
  (
    set -e
    trap '[[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null
          [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null
          [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null; true' EXIT
    "$@"
  )
  status=$?
  set -e
  (( status == 0 )) || failed+=("$*")
  session_no=$((session_no + 1))
}
session setup_session 1024x768 "before a game"
session setup_session 1920x1080 "during a game"
session game_windows_session 1024x768
session results_session 1024x768
session members_session 1920x1080
# Last: the league's own exit trap cleans the work folder up.
shot=LoginRefused1920x1080
session sync_session 1920x1080
(( ${#failed[@]} == 0 )) || fail "sessions failed: ${failed[*]}"
echo "ok"
