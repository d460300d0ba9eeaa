#!/usr/bin/env bash
# The real executable as a script sees it, one row per case: the exit code, stdout holding only the
# data asked for, and every message on stderr as one line of its own. Runs with a window setting of
# V/2 and KU 2.0 in param.ini, which no batch output may follow unless asked. No display.
# Usage: command_line.sh ONDRIX MAKE_SAMPLES
#   ONDRIX_WIN_DIST=<folder of ondrix-cli.exe>: the Windows table, run under Wine (ONDRIX unused);
#   the rows Windows cannot have are skipped, each with its reason.
set -u
make_samples=$(realpath "$2")
work=$(mktemp -d)
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT
windows=${ONDRIX_WIN_DIST:+1}
if [ -n "$windows" ]; then
  # A portable copy: param.ini beside the program, as ./ondrix beside the Linux one.
  cp -r "$ONDRIX_WIN_DIST"/. "$work/"
  printf '#!/bin/sh\nexec wine "%s/ondrix-cli.exe" "$@"\n' "$work" >"$work/ondrix" && chmod +x "$work/ondrix"
else
  cp "$(realpath "$1")" "$work/ondrix"
fi
cd "$work" || exit 1
# A write beyond a file size limit fails with EFBIG instead of killing the writer.
trap '' XFSZ
export ASAN_OPTIONS=detect_leaks=0 LC_ALL=C.UTF-8 HOME="$work/home"
mkdir -p home
# Qt's runtime folder lives and goes with the work folder (chowned with it below).
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

data=data
mkdir -p "$data" -- -d names locked partly ro links odd odd/x.tdr
"$make_samples" "$data" >/dev/null || { echo "FAIL: make_samples"; exit 1; }
rm -f "$data"/*.pie "$data"/*.tku
trace="$data/line_A_open_1km.tdr"
traces=$(ls "$data"/*.tdr | wc -l)
cp "$trace" -- -d/
for name in $'tab\there' $'new\nline' 'back\slash' $'bad\xff'; do cp "$trace" "names/$name.tdr"; done
cp "$trace" locked/ && chmod 000 locked
cp "$trace" partly/ && cp "$trace" partly/secret.tdr && chmod 000 partly/secret.tdr
cp "$trace" ro/ && chmod 555 ro
cp "$trace" links/x.tdr && echo keep >target
[ -n "$windows" ] || ln -s ../target links/x.txt
cp "$trace" odd/ && head -c 100 "$trace" >odd/short.tdr && cp "$trace" $'names/esc\e]0;x\a.tdr'
[ -n "$windows" ] || ln -s loop.tdr loop.tdr
echo old >old.pdf
printf '[Zaltor]\nSPEED=1\nVFACTOR=2000\n' >param.ini

# Permission bits do not stop root, so root runs every case as nobody (Wine runs as its prefix's owner).
as_user=()
if [ "$(id -u)" -eq 0 ] && [ -z "$windows" ]; then
  chown -R 65534:65534 "$work"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
limit=()
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${as_user[@]}" "${limit[@]}" ./ondrix "$@" >"$stdout_to" 2>err; }

passed=0 failed=0
# check NAME EXIT LINES OUT ERR -- ARGS...
#   LINES: the number of stdout lines, or "-"; OUT, ERR: extended regular expressions, one per line,
#   that stdout and stderr must each match; "" means the stream must be empty.
stdout_to=out
check() {
  local name=$1 code=$2 lines=$3 out_re=$4 err_re=$5 problems=() pattern
  shift 6
  : >out
  run "$@"
  local rc=$?
  [ "$rc" -eq "$code" ] || problems+=("exit $rc, expected $code")
  [ "$lines" = - ] || [ "$(wc -l <out)" -eq "$lines" ] || problems+=("$(wc -l <out) lines on stdout, expected $lines")
  for stream in out err; do
    local want=$out_re
    [ $stream = err ] && want=$err_re
    if [ -z "$want" ]; then
      [ -s $stream ] && problems+=("std$stream is not empty")
    else
      while IFS= read -r pattern; do
        grep -Eq -- "$pattern" $stream || problems+=("std$stream lacks /$pattern/")
      done <<<"$want"
    fi
  done
  grep -v '^ondrix: ' err >/dev/null && problems+=("a stderr line is not a message of its own")
  if [ ${#problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name: ${problems[*]}"
    sed 's/^/  stdout: /' out | head -5
    sed 's/^/  stderr: /' err | head -5
  fi
}

# posix_only NAME REASON: false (and the skip said) on Windows.
skipped=0
posix_only() {
  [ -z "$windows" ] && return 0
  skipped=$((skipped + 1))
  echo "skipped on Windows: $1: $2"
  return 1
}
names_why="tabs, line feeds, backslashes, ESC and BEL cannot stand in a Windows file name"
acl_why="Windows closes files and folders with ACLs, not mode bits, and Wine runs as the files' owner"
link_why="Wine makes no symbolic links and shows a Unix link as the file it points to"

header=$'^Название файла\tМасштаб\tИмпульс\tКУ\tОсреднение\tУсиление\tСоглас.\tМ1\tМ2\tДата\tВремя\tОбъект\tКабель\tПара\tОператор\tПримечание$'
row=$'^line_A_open_1km\t1000.000\t50\t1.500\t64\t4\t1\t310.000\t720.000\t'
check "help" 0 - 'Использование' '' -- --help
check "version" 0 1 '^Ondrix' '' -- --version
check "list in KU whatever the window shows" 0 $((traces + 1)) "$header"$'\n'"$row" '' -- --list "$data"
check "list in V/2 when asked" 0 - $'\tV/2\t'$'\n'$'^line_A_open_1km\t1000.000\t50\t100.0\t' '' -- --list --v2 "$data"
check "list --ku" 0 - "$header" '' -- --list "$data" --ku
check "list=FOLDER" 0 $((traces + 1)) "$row" '' -- --list="$data"
check "list -- -d" 0 2 "$row" '' -- --list -- -d
check "export-texts -- -d" 0 0 '' 'создано файлов с отчетами: 1, пропущено: 0' -- --export-texts -- -d
posix_only "names escaped" "$names_why" && check "names escaped" 0 6 $'^tab\\\\there\t1000'$'\n'$'^new\\\\nline\t'$'\n'$'^back\\\\\\\\slash\t'$'\n'$'^bad\xef\xbf\xbd\t' \
  '«names»: имя файла «bad.*» не в кодировке UTF-8' -- --list names
posix_only "control characters escaped" "$names_why" && check "control characters escaped" 0 - $'^esc\\\\e]0;x\\\\x07\t1000' 'UTF-8' -- --list names
check "missing folder" 2 0 '' '«nowhere»: нет такой папки' -- --list nowhere
posix_only "unreadable folder" "$acl_why" && check "unreadable folder" 1 0 '' '«locked»: .*нет прав на чтение' -- --list locked
posix_only "unreadable folder, export" "$acl_why" && check "unreadable folder, export" 1 0 '' '«locked»: .*нет прав на чтение' -- --export-texts locked
posix_only "unreadable file" "$acl_why" && check "unreadable file" 1 2 "$row" '«partly/secret.tdr»: .*нет прав на чтение' -- --list partly
posix_only "unreadable file, export" "$acl_why" && check "unreadable file, export" 1 0 '' $'«partly/secret.tdr»: пропущен: .*нет прав на чтение\nсоздано файлов с отчетами: 1, пропущено: 1' \
  -- --export-texts partly
posix_only "read-only folder, export" "$acl_why" && check "read-only folder, export" 1 0 '' '«ro/line_A_open_1km.txt»: нет прав на запись' -- --export-texts ro
posix_only "report into a read-only folder" "$acl_why" && check "report into a read-only folder" 1 0 '' '^ondrix: --report-pdf: Не удалось записать файл отчета: «ro/r.pdf»: нет прав на запись$' \
  -- --report-pdf ro/r.pdf "$trace"
posix_only "links not written through" "$link_why" && check "links not written through" 1 0 '' '«links/x.txt»: это символическая ссылка' -- --export-texts links
[ "$(cat target)" = keep ] || { failed=$((failed + 1)); echo "FAIL: a reports file was written through a link"; }
check "wrong size named by --list" 1 2 "$row" '«odd/short.tdr»: не вошел в список: это не рефлектограмма: размер 100 байт' -- --list odd
check "a folder named .tdr" 1 0 '' '«odd/x.tdr»: это папка, а не рефлектограмма' -- --export-csv t3.csv odd/x.tdr
check "a folder named .tdr, png" 1 0 '' '«odd/x.tdr»: это папка, а не рефлектограмма' -- --export-png g3.png odd/x.tdr
posix_only "a link loop" "$link_why" && check "a link loop" 1 - '^Файл' '«loop.tdr»: слишком много символических ссылок' -- --events loop.tdr
check "a missing file, one wording" 1 - '^Файл' '«nothere.tdr»: нет такого файла или папки$' -- --events nothere.tdr "$trace"
check "an escape in a message" 1 - '^Файл' '«\\e\[2Jgone.tdr»: нет такого файла' -- --events $'\e[2Jgone.tdr'
if posix_only "report beyond the file size limit" "Windows has no per-process file-size limit"; then
  limit=(prlimit --fsize=1000)
  check "report beyond the file size limit" 1 0 '' '«old.pdf»: превышен допустимый размер файла$' -- --report-pdf old.pdf "$trace"
  limit=()
fi
[ "$(cat old.pdf)" = old ] || { failed=$((failed + 1)); echo "FAIL: the old report was replaced by a cut one"; }
ls -A | grep -q '^\.old\.pdf' && { failed=$((failed + 1)); echo "FAIL: a temporary report was left behind"; }
check "report with V/2" 0 0 '' 'отчет записан в «v2.pdf»' -- --report-pdf v2.pdf "$trace" --v2 75
check "report with KU" 0 0 '' 'отчет записан' -- --report-pdf=ku.pdf "$trace" --ku=2
check "report without a speed" 0 0 '' 'отчет записан' -- --report-pdf window.pdf -- "$trace"
check "csv without a speed" 0 0 '' 'строк 500$' -- --export-csv own.csv "$trace"
check "csv of display points" 0 0 '' '^ondrix: --export-csv: таблица записана в «t.csv»: строк 500$' -- --export-csv t.csv "$trace" --ku 1.5
check "csv of every sample" 0 0 '' 'таблица записана в «s.csv»: строк 501$' -- --export-csv s.csv "$trace" --samples --range=62.5
posix_only "csv into a read-only folder" "$acl_why" && check "csv into a read-only folder" 1 0 '' '^ondrix: --export-csv: Не удалось записать файл «ro/t.csv»: нет прав на запись\.$' \
  -- --export-csv ro/t.csv "$trace"
check "csv of a missing trace" 1 0 '' '«nothere.tdr»' -- --export-csv t2.csv nothere.tdr
check "png at a size" 0 0 '' '^ondrix: --export-png: изображение 800x600 записано в «g.png»$' \
  -- --export-png g.png "$trace" --size 800x600
check "png at the default size" 0 0 '' 'изображение 1920x1080 записано' -- --export-png d.png "$trace" "$trace"
posix_only "png into a read-only folder" "$acl_why" && check "png into a read-only folder" 1 0 '' '^ondrix: --export-png: Не удалось записать файл «ro/g.png»: нет прав на запись\.$' \
  -- --export-png ro/g.png "$trace"
check "png of a missing trace" 1 0 '' '«nothere.tdr»' -- --export-png g2.png nothere.tdr
if [ "$(file -b g.png | cut -d, -f1,2)" = "PNG image data, 800 x 600" ]; then passed=$((passed + 1)); else
  failed=$((failed + 1)); echo "FAIL: g.png is $(file -b g.png)"; fi
[ -e g2.png ] && { failed=$((failed + 1)); echo "FAIL: a png was written for a missing trace"; }
for args in "--bogus" "--list" "--list=" "--list $data --v2 75" "--list=$data --v2=1" "--report-pdf r.pdf $trace --ku 1.5 --v2 100" \
            "--report-pdf r.pdf $trace --ku -1" "--export-texts $data --ku" \
            "--export-csv t.csv $trace --range 7" "--export-csv $trace" "--export-csv t.csv $trace --samples=1" \
            "--export-png g.png $trace --size 10x10" "--export-png g.png $trace --size 1920" "--export-png $trace"; do
  # shellcheck disable=SC2086
  check "bad arguments: $args" 2 0 '' '\(ondrix --help\)$' -- $args
  [ "$(wc -l <err)" -eq 1 ] || { failed=$((failed + 1)); echo "FAIL: '$args' not one line"; }
done
# Windows users type a backslash between folders, and folders have Russian names.
if [ -n "$windows" ]; then
  mkdir -p "Объект Кабель" && cp "$trace" "Объект Кабель/"
  win='Объект Кабель\line_A_open_1km.tdr'
  check "Windows paths: report" 0 0 '' 'отчет записан в «Объект Кабель/отчет.pdf»' -- --report-pdf 'Объект Кабель\отчет.pdf' "$win"
  check "Windows paths: csv" 0 0 '' 'таблица записана в «Объект Кабель/т.csv»: строк 500$' -- --export-csv 'Объект Кабель\т.csv' "$win"
  check "Windows paths: png" 0 0 '' 'записано в «Объект Кабель/г.png»$' -- --export-png 'Объект Кабель\г.png' "$win" --size 640x480
  check "Windows paths: events" 0 - '^Файл' '' -- --events "$win"
  for made in отчет.pdf т.csv г.png; do
    [ -s "Объект Кабель/$made" ] && passed=$((passed + 1)) || { failed=$((failed + 1)); echo "FAIL: no Объект Кабель/$made"; }
  done
fi
if [ -z "$windows" ] && [ -w /dev/full ]; then
  stdout_to=/dev/full
  check "help into a full disk" 1 0 '' 'не удалось вывести в stdout: нет места' -- --help
  check "list into a full disk" 1 0 '' 'не удалось вывести в stdout: нет места' -- --list "$data"
  check "events into a full disk" 1 - '' '^ondrix: --events: не удалось вывести в stdout: нет места' -- --events "$trace"
  stdout_to=out
else
  echo "no /dev/full here (Windows has none): the full-disk cases are left out"
fi

# The unit and speed printed are the options', the first trace's own KU when none is given.
if command -v pdftotext >/dev/null; then
  for pdf in "v2.pdf:V/2 +75\.0" "ku.pdf:КУ +2\.000" "window.pdf:КУ +1\.500"; do
    file=${pdf%%:*} want=${pdf#*:}
    if pdftotext -layout "$file" - 2>/dev/null | grep -Eq "^ *$want"; then passed=$((passed + 1)); else
      failed=$((failed + 1)); echo "FAIL: $file lacks /$want/"; fi
  done
fi
# The table as a script reads it: KU 1.5 makes metres of positions, 500 points over 1000.
if command -v python3 >/dev/null; then
  if python3 -c '
import csv, sys
rows = list(csv.reader(open("t.csv", encoding="utf-8-sig", newline=""), delimiter=";"))
ok = rows[0] == ["Расстояние, м", "П1: line_A_open_1km"] and len(rows) == 501 and rows[1][0] == "0.0000" and rows[-1][0] == "998.0000"
ok = ok and open("t.csv", "rb").read(3) == b"\xef\xbb\xbf"
sys.exit(0 if ok else 1)'; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: t.csv as read back"; fi
  # Without --ku the trace's own KU 1.5, not the window's 2.0.
  if python3 -c '
import csv, sys
rows = list(csv.reader(open("own.csv", encoding="utf-8-sig", newline=""), delimiter=";"))
sys.exit(0 if rows[-1][0] == "998.0000" else 1)'; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: own.csv ignores the trace's KU"; fi
fi
[ -e ro/t.csv ] && { failed=$((failed + 1)); echo "FAIL: a table appeared in the read-only folder"; }
[ -e ro/r.pdf ] && { failed=$((failed + 1)); echo "FAIL: a report appeared in the read-only folder"; }
grep -q '^\[Zaltor\]' param.ini && [ "$(wc -l <param.ini)" -eq 3 ] || { failed=$((failed + 1)); echo "FAIL: settings written"; }

echo "command line: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
