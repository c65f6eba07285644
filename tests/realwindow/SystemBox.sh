# A system message box, which has no caption, shows no caption text on X11:
# neither the program file's name nor anything else. A missing game
# configuration file gives one at start-up.
source "$(dirname "$0")/lib.sh"
start_display
cp -r "$staged" "$work/app"
rm "$work/app/DefaultGameConfig.xml"
export RAVELON_BOX_LOG="$work/boxes.log"
(cd "$work/app" && exec "$ravelon") >"$work/program.log" 2>&1 &
app_pid=$!
for _ in $(seq 100); do
  grep -q "^SystemMessage" "$work/boxes.log" 2>/dev/null && break
  sleep 0.1
done
grep -q "^SystemMessage" "$work/boxes.log" || fail "no system message box: $(cat "$work/boxes.log" 2>/dev/null)"
box=
for _ in $(seq 50); do
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    [[ "$name" == ravelon* ]] && fail "the box is captioned '$name'"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    (( WIDTH > 50 && HEIGHT > 30 )) && [[ -z "${name// /}" ]] && box=$id
  done
  [[ -n "$box" ]] && break
  sleep 0.1
done
[[ -n "$box" ]] || fail "no box window without caption text"
echo "ok"
