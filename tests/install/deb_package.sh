#!/usr/bin/env bash
# Makes the .deb with CPack and checks it as a packager would: its files and dependencies, lintian
# (no error or warning, and only the informational tags kept below), the desktop entry and the
# AppStream metadata with their validators, the manual pages as man shows them, and the program run
# from the unpacked package. Nothing is installed on the machine and nothing needs the network.
# Usage: deb_package.sh BUILD_DIR HARDENED
#   HARDENED (ON/OFF): whether the build has the release hardening; lintian judges only such a build.
set -u
build=$1 hardened=${2:-OFF}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0
# lintian's and Qt's scratch folders go with the work folder.
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$TMPDIR" "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*"; exit 1; }

# Informational lintian tags that this package keeps on purpose, each with its reason (listed in
# README.md too). None at present.
kept_tags=()

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
grep -q 'CMake Warning' "$work/cpack.log" && { cat "$work/cpack.log"; fail "cpack warned"; }
deb=$(ls "$work"/ondrix_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { ls "$work"; fail "no .deb"; }
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for f in /usr/bin/ondrix /usr/share/applications/ondrix.desktop /usr/share/mime/packages/ondrix.xml \
         /usr/share/metainfo/org.example.ondrix.metainfo.xml /usr/share/icons/hicolor/scalable/apps/ondrix.svg \
         /usr/share/icons/hicolor/48x48/apps/ondrix.png /usr/share/icons/hicolor/64x64/apps/ondrix.png \
         /usr/share/man/man1/ondrix.1.gz /usr/share/man/ru/man1/ondrix.1.gz \
         /usr/share/doc/ondrix/copyright /usr/share/doc/ondrix/changelog.gz \
         /usr/share/ondrix/samples/cables.tku /usr/share/ondrix/samples/grid_city.pie; do
  grep -qx "$f" "$work/files" || { cat "$work/files"; fail "missing $f"; }
done
grep -q '^/usr/share/ondrix/samples/.*\.tdr$' "$work/files" || fail "no sample reflectograms"
grep -v '^/usr/' "$work/files" | grep -v '^/$' | grep -q . && { cat "$work/files"; fail "files outside /usr"; }

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libqt6printsupport6 libc6 libstdc++6 qt6-qpa-plugins fonts-liberation; do
  echo "$depends" | grep -q "$dep" || fail "Depends lacks $dep: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q qt6-translations-l10n || fail "Recommends lacks the Russian Qt dialogs"
[ "$(dpkg-deb -f "$deb" Package)" = ondrix ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
dpkg-deb -f "$deb" Maintainer | grep -q '^[^<]\+ <[^>]\+@[^>]\+>$' || fail "maintainer without a name"

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"

if [ "$hardened" = ON ]; then
  command -v lintian >/dev/null || fail "lintian is missing (scripts/deps installs it)"
  lintian -I --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>"$work/lintian.err"
  [ $? -le 2 ] || { cat "$work/lintian.err"; fail "lintian did not run"; }
  grep -E '^[EW]: ' "$work/lintian.log" && fail "lintian errors or warnings"
  unexpected=$(grep -E '^[IPX]: ' "$work/lintian.log" | awk '{print $3}' | sort -u | while read -r tag; do
    printf '%s\n' "${kept_tags[@]}" | grep -qx "$tag" || echo "$tag"
  done)
  [ -z "$unexpected" ] || { cat "$work/lintian.log"; fail "lintian tags not kept on purpose: $unexpected"; }
else
  echo "lintian skipped: not a hardened release build"
fi

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/deps installs it)"
out=$(desktop-file-validate "$root/usr/share/applications/ondrix.desktop" 2>&1)
[ -z "$out" ] || fail "desktop-file-validate: $out"

command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/deps installs it)"
# Clean even for pedantic hints: any tagged line (E, W, I, P) fails.
out=$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/org.example.ondrix.metainfo.xml" 2>&1) \
  || fail "appstreamcli: $out"
grep -qE '^[EWIP]: ' <<<"$out" && fail "appstreamcli: $out"

# Both manual pages render without a complaint and carry the options of --help.
for page in "$root/usr/share/man/man1/ondrix.1.gz" "$root/usr/share/man/ru/man1/ondrix.1.gz"; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/page.err" || fail "man $page"
  [ -s "$work/page.err" ] && { cat "$work/page.err"; fail "man warns on $page"; }
  grep -q -- '--report-pdf' "$work/page.txt" || fail "$page lacks --report-pdf"
done

# The program from the unpacked package starts (it finds its libraries on this machine).
"$root/usr/bin/ondrix" --version | grep -q '^Ondrix' || fail "ondrix --version from the package"
echo "deb: 1 passed, 0 failed"
