# The news page of a local site, fetched when the program starts, shows in the
# response window above the main window, is stored with CR LF line ends, and
# is not shown again at the next start-up. No box is shown on the way.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game-steps.bash"
newssite=$(realpath "$6")
start_display

cat > "$work/news.html" <<'PAGE'
<html><body>
<h2>Summer league 2027</h2>
<p>The summer league starts on <b>14 January</b> with twelve events at four venues.
Points count from the first event; the top twenty players meet in the final.</p>
<ul><li>Monday: The Anchor, 7 pm</li><li>Wednesday: Riverside Club, 7:30 pm</li></ul>
<p><img src="http://127.0.0.1:9/banner.png" alt="banner"> Details at <a href="https://league.example.org/summer">the league's page</a>.</p>
</body></html>
PAGE
"$newssite" "$work/news.html" "$work/port" &
site_pid=$!
trap 'kill "$site_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 50); do [[ -s "$work/port" ]] && break; sleep 0.1; done
[[ -s "$work/port" ]] || fail "the news site did not start"

cp -r "$staged" "$work/app"
printf '[News]\nHost=127.0.0.1:%s\n' "$(cat "$work/port")" > "$work/app/Settings.ini"
: > "$work/app/temp/LatestNews.html"
export RAVELON_BOX_LOG="$work/boxes.log"
restart_program

main=$(wait_window "$main_title")
response=$(wait_window "Response from server")
sleep 1
keep_screenshot News
"$screenshot" --check-not-blank "$work/News.png" || fail "the screenshot is blank"
[[ -s "$work/boxes.log" ]] && fail "boxes were shown: $(cat "$work/boxes.log")"
expected=$(sed 's/$/\r/' "$work/news.html" | od -An -c)
[[ "$(od -An -c "$work/app/temp/LatestNews.html")" == "$expected" ]] || fail "the stored page is not the page with CR LF"

# "Close" hides it.
eval "$(xdotool getwindowgeometry --shell "$response")"
click_at "$response" $(( WIDTH - 54 )) $(( HEIGHT - 21 ))
wait_gone "Response from server"
close_and_wait "$main"
[[ "$exit_code" == 0 ]] || fail "exit code $exit_code"

# The same page at the next start-up is not shown again.
restart_program
main=$(wait_window "$main_title")
sleep 2
xdotool search --onlyvisible --name "^Response from server\$" >/dev/null 2>&1 && fail "the same page was shown again"
close_and_wait "$main"
echo "ok"
