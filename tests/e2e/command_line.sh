#!/usr/bin/env bash
# The real executable's dispatch, with no display at all: help and version on stdout with exit 0,
# bad arguments as one line on stderr with exit 2, and nothing written beside the executable.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/ondrix"
cd "$work"
export ASAN_OPTIONS=detect_leaks=0
fail() { echo "FAIL: $*"; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/ondrix" "$@" >"$work/out" 2>"$work/err"; }

run --help || fail "--help exit $?"
grep -q 'Использование' "$work/out" && grep -q 'Usage' "$work/out" || fail "--help text"
run --version || fail "--version exit $?"
grep -q '^Ondrix' "$work/out" || fail "--version text"

for args in "--bogus" "a.tdr b.tdr c.tdr d.tdr" "--list" "--report-pdf r.pdf a.tdr --ku 1.5 --v2 100" \
            "--report-pdf r.pdf a.tdr --ku -1"; do
  # shellcheck disable=SC2086
  run $args
  rc=$?
  [ "$rc" -eq 2 ] || fail "'$args' exit $rc"
  [ "$(wc -l <"$work/err")" -eq 1 ] || { cat "$work/err"; fail "'$args' not one line"; }
  [ -s "$work/out" ] && fail "'$args' wrote to stdout"
done
[ -e "$work/param.ini" ] && fail "settings written"
[ -e "$work/r.pdf" ] && fail "report written"
echo "command line: 1 passed, 0 failed"
