#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the desktop files, then runs the installed
# program (offscreen, with its own HOME and XDG folders): the default folder is seeded with the
# samples, settings are written to the configuration folder and nothing is written beside the
# executable.
set -u
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0
# Qt's runtime folder lives and goes with the work folder.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
for f in bin/ondrix share/applications/ondrix.desktop share/mime/packages/ondrix.xml \
         share/metainfo/org.example.ondrix.metainfo.xml share/icons/hicolor/scalable/apps/ondrix.svg \
         share/icons/hicolor/48x48/apps/ondrix.png share/icons/hicolor/64x64/apps/ondrix.png \
         share/man/man1/ondrix.1.gz share/man/ru/man1/ondrix.1.gz \
         share/ondrix/samples/cables.tku share/ondrix/samples/grid_city.pie; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/ondrix" ] || fail "bin/ondrix is not executable"
ls "$prefix"/share/ondrix/samples/*.tdr >/dev/null 2>&1 || fail "no sample reflectograms"
desktop="$prefix/share/applications/ondrix.desktop"
for line in '^Exec=ondrix %F$' '^Icon=ondrix$' '^Comment\[ru\]=.' '^Categories=.' \
            '^MimeType=application/x-ondrix-reflectogram;application/x-ondrix-measurement;$'; do
  grep -q "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q 'type="application/x-ondrix-reflectogram"' "$prefix/share/mime/packages/ondrix.xml" || fail "mime type"
grep -q 'glob pattern="\*.tdr"' "$prefix/share/mime/packages/ondrix.xml" || fail "mime glob"
grep -q 'glob pattern="\*.ondm"' "$prefix/share/mime/packages/ondrix.xml" || fail "measurement mime glob"
for size in 48 64; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/ondrix.png"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$size px icon is not a PNG"
  # Width and height: big-endian words at 16 and 20.
  [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" = "0 0 0 $size 0 0 0 $size" ] \
    || fail "$size px icon has another size"
done

"$prefix/bin/ondrix" --version | grep -q '^Ondrix' || fail "--version"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
"$prefix/bin/ondrix" >"$work/app.log" 2>&1 &
pid=$!
# SIGTERM closes the program in order once its handler is in place (SigCgt bit 15).
caught=0
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || { cat "$work/app.log"; fail "exited early"; }
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  if [ -n "$mask" ] && (( (16#$mask >> 14) & 1 )); then caught=1; break; fi
  sleep 0.1
done
[ "$caught" = 1 ] || { kill -KILL "$pid"; fail "no signal handler"; }
sleep 0.5
kill -TERM "$pid"
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "did not close"; }
wait "$pid" || { cat "$work/app.log"; fail "exit status"; }

grep -q '^\[Zaltor\]' "$work/config/ondrix/param.ini" 2>/dev/null || fail "no settings in the configuration folder"
grep -q "^SAVE=$work/data/ondrix/Save/" "$work/config/ondrix/param.ini" || { cat "$work/config/ondrix/param.ini"; fail "SAVE"; }
for f in "$prefix"/share/ondrix/samples/*; do
  cmp -s "$f" "$work/data/ondrix/Save/$(basename "$f")" || fail "sample $(basename "$f") not seeded"
done
[ -e "$prefix/bin/param.ini" ] && fail "settings written beside the installed executable"
[ -e "$prefix/bin/Save" ] && fail "default folder made beside the installed executable"
echo "install: 1 passed, 0 failed"
