#!/usr/bin/env bash
# Starts the real program under Xvfb, waits for its main window, asks it to close (SIGTERM, as a
# session logout would) and checks that param.ini beside the executable then holds the settings.
# Also checks that without a display the program says so in one line and exits non-zero.
set -u
exe="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$exe" "$work/ondrix"
export ASAN_OPTIONS=detect_leaks=0
# Qt's runtime folder lives and goes with the work folder.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*"; exit 1; }

# No display: one line on stderr, non-zero exit.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/ondrix" >"$work/out" 2>"$work/err" && fail "started without a display"
[ "$(wc -l <"$work/err")" -eq 1 ] || { cat "$work/err"; fail "expected one line on stderr"; }
[ -e "$work/param.ini" ] && fail "wrote settings without starting"

cat >"$work/session.sh" <<'INNER'
#!/usr/bin/env bash
set -u
dir="$1"
unset QT_QPA_PLATFORM
"$dir/ondrix" >"$dir/app.log" 2>&1 &
pid=$!
for _ in $(seq 1 150); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Ondrix 5.1 ver. 2.4"'; then
    sleep 0.5
    kill -TERM "$pid"
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || { wait "$pid"; exit $?; }
      sleep 0.1
    done
    kill -KILL "$pid"; echo "did not close"; exit 3
  fi
  kill -0 "$pid" 2>/dev/null || { echo "exited early"; cat "$dir/app.log"; exit 4; }
  sleep 0.2
done
kill -KILL "$pid"; echo "no window"; exit 5
INNER
chmod +x "$work/session.sh"
# A virtual display that did not come up (xvfb-run can lose a race for a display number) is tried
# again; the program failing on a display that is there is not.
for attempt in 1 2 3; do
  xvfb-run -a -s "-screen 0 1280x1024x24" "$work/session.sh" "$work" && break
  grep -q "cannot open the display" "$work/app.log" && [ "$attempt" -lt 3 ] && { sleep 1; continue; }
  cat "$work/app.log"; fail "session"
done

ini="$work/param.ini"
[ -f "$ini" ] || fail "param.ini was not written"
grep -q '^\[Zaltor\]' "$ini" || fail "no [Zaltor] section"
for key in SCALE MOUSE VFACTOR GAIN AVERAGE CURSOR1 CURSOR2 Y_P1 Y_P2 Y_P3 APPOXIMATION MARKER SPEED RL TWOSCREEN SAVE; do
  grep -q "^$key=" "$ini" || { cat "$ini"; fail "key $key missing"; }
done
grep -q '^VFACTOR=1500' "$ini" || fail "VFACTOR is not the default 1500"
echo "e2e: 1 passed, 0 failed"
