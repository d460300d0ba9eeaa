#!/usr/bin/env bash
# The tree's rooms keep their shape: no source file loose in core/ or panels/, includes between
# rooms only in the allowed direction, and no operating-system header outside platform/.
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}" || exit 2
fail=0
say() { echo "rooms: $*"; fail=1; }

for top in core panels; do
  for f in "$top"/*.cpp "$top"/*.h; do
    [ -e "$f" ] && say "$f stands loose in $top/: give it a room"
  done
done

# room: the rooms it may include besides itself.
declare -A allowed=(
  [core/units]=""
  [core/files]="core/units"
  [core/analysis]="core/units core/files"
  [core/document]="core/units core/files core/analysis"
  [panels/base]=""
  [panels/side]="panels/base"
  [panels/graph]="panels/base panels/side"
  [panels/report]="panels/base panels/side panels/graph"
  [panels/library]="panels/base panels/side"
  [panels/velocity]="panels/base"
)
for room in "${!allowed[@]}"; do
  [ -d "$room" ] || { say "$room is missing"; continue; }
  top=${room%%/*}
  while IFS= read -r line; do
    file=${line%%:*}
    inc=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    other=$(cut -d/ -f1-2 <<<"$inc")
    [ "$other" = "$room" ] && continue
    ok=0
    for a in ${allowed[$room]}; do [ "$other" = "$a" ] && ok=1; done
    [ $ok = 1 ] || say "$file includes $inc: $room may not reach $other"
  done < <(grep -rHE "^#include \"$top/[a-z]+/" "$room" --include='*.h' --include='*.cpp')
done
# The measuring core knows no panel and no application.
grep -rnE '^#include "(panels|app|plot|controls)/' core && say "core/ includes a view"

# Headers of the operating system belong to platform/'s posix/ and windows/ rooms.
sys='(unistd|fcntl|poll|dirent|pwd|signal|termios|locale|windows|io|direct|share)\.h|sys/[a-z_]+\.h|csignal|clocale'
for dir in core panels app plot controls resources tools; do
  [ -d "$dir" ] || continue
  grep -rnE "^#include <($sys)>" "$dir" --include='*.h' --include='*.cpp' && say "$dir/ includes a system header"
done
grep -rnE "^#include <($sys)>" platform --include='*.h' --include='*.cpp' | grep -vE '^platform/(qt/)?(posix|windows)/' \
  && say "platform/'s system headers belong in posix/ or windows/"

[ $fail = 0 ] && echo "rooms: the tree keeps its shape"
exit $fail
