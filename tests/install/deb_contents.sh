#!/usr/bin/env bash
# Makes the .deb with CPack and checks its files and dependencies with dpkg-deb (nothing installed).
set -u
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/ondrix_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { ls "$work"; fail "no .deb"; }
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/ondrix /usr/share/applications/ondrix.desktop /usr/share/mime/packages/ondrix.xml \
         /usr/share/icons/hicolor/scalable/apps/ondrix.svg /usr/share/icons/hicolor/64x64/apps/ondrix.png \
         /usr/share/ondrix/samples/cables.tku /usr/share/ondrix/samples/grid_city.pie; do
  grep -qx "$f" "$work/files" || { cat "$work/files"; fail "missing $f"; }
done
grep -q '^/usr/share/ondrix/samples/.*\.tdr$' "$work/files" || fail "no sample reflectograms"
grep -v '^/usr/' "$work/files" | grep -v '^/$' | grep -q . && { cat "$work/files"; fail "files outside /usr"; }

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libc6 libstdc++6 qt6-qpa-plugins fonts-liberation; do
  echo "$depends" | grep -q "$dep" || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = ondrix ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
echo "deb: 1 passed, 0 failed"
