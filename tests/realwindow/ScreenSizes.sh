# The main window on each screen size clubs put the clock on: the four picture
# buttons and the prize pool lie whole on the screen, with and without the
# capped-blinds panel (shown here by a rebuy before any game), showing the
# panel moves nothing, and the level clock's digits stand at least 8.5 % of
# the screen's height. Screenshots go to the build's screenshots folder.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"

# Fails unless the control is shown and lies whole on the sw x sh screen.
expect_on_screen() {
  local shown x y w h
  read -r shown x y w h _ < <(layout_of "$1")
  [[ "$shown" == 1 ]] || fail "$1 is not shown at ${sw}x${sh} ($2)"
  (( x >= 0 && y >= 0 && x + w <= sw && y + h <= sh )) ||
    fail "$1 at ${x},${y} ${w}x${h} is not whole on the ${sw}x${sh} screen ($2)"
}

stop_run() {
  kill -9 "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  rm -rf "$work/app" "$work/layout.log" "$work/boxes.log"
}

outside="AddPlayerButton RemovePlayerButton RebuyAddonButton ResultsButton Panel15"
for size in 1024x768 1280x720 1366x768 1280x1024 1920x1080; do
  sw=${size%x*}
  sh=${size#*x}
  start_display "$size"
  start_program
  main=$(wait_window "$main_title")
  sleep 1
  for name in $outside; do expect_on_screen "$name" "no panel"; done
  before=$(grep -v "^CappedPanel \|^Capped\|^BlindsUpLabel \|^MaxExtraPeriodsLabel \|^ExtraTimePeriodLabel " "$work/layout.log")
  keep_screenshot "-$size"
  read -r _ x y w h _ < <(layout_of BlindsLabel)
  read -r top bottom < <("$screenshot" --ink-rows "$work/-$size.png" "$x" "$y" "$w" "$h") ||
    fail "no clock digits in the screenshot at ${size}"
  digits=$((bottom - top + 1))
  (( digits * 1000 >= sh * 85 )) || fail "the clock's digits are ${digits} pixels high on a ${sh}-pixel screen"

  press_rebuy "$main"
  "$wmclose" "$(wait_window "$rebuy_title")"
  wait_gone "$rebuy_title"
  sleep 0.3
  read -r shown _ < <(layout_of CappedPanel)
  [[ "$shown" == 1 ]] || fail "the capped-blinds panel is not shown after a rebuy at ${size}"
  for name in $outside; do expect_on_screen "$name" "capped panel shown"; done
  after=$(grep -v "^CappedPanel \|^Capped\|^BlindsUpLabel \|^MaxExtraPeriodsLabel \|^ExtraTimePeriodLabel " "$work/layout.log")
  [[ "$before" == "$after" ]] || fail "showing the capped panel moved: $(diff <(echo "$before") <(echo "$after"))"
  keep_screenshot "-$size-capped"
  stop_run
done
echo "ok"
