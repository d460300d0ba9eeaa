#!/usr/bin/env bash
# The jobs without a window on a generated folder: --list prints the library's rows, --export-texts
# writes a reports file per reflectogram and names what it skipped, --report-pdf writes a one-page
# report; a job that cannot start writes nothing. No display, and the settings are never written.
# (Exit codes and streams of every form are in command_line.sh.)
set -u
ondrix=$1 make_samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ondrix" "$work/ondrix"
export ASAN_OPTIONS=detect_leaks=0
# Qt's runtime folder lives and goes with the work folder.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*"; exit 1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/ondrix" "$@" >"$work/out" 2>"$work/err"; }

data="$work/папка с данными"
mkdir -p "$data"
"$make_samples" "$data" >/dev/null || fail "make_samples"
rm -f "$data"/*.pie "$data"/*.tku
head -c 100 /dev/zero >"$data/short.tdr"
traces=$(ls "$data"/*.tdr | grep -vc short.tdr)

# A file of another size is left out and named, and the job says so by its exit code.
run --list "$data"
[ $? -eq 1 ] || fail "--list with a file left out must fail"
grep -q "short.tdr»: не вошел в список: это не рефлектограмма: размер 100 байт" "$work/err" || fail "--list reason: $(cat "$work/err")"
head -1 "$work/out" | grep -q $'^Название файла\tМасштаб' || fail "--list titles: $(head -1 "$work/out")"
[ "$(wc -l <"$work/out")" -eq $((traces + 1)) ] || fail "--list rows"
grep -q $'^line_A_open_1km\t1000.000\t' "$work/out" || fail "--list row text"
grep -q $'^short\t' "$work/out" && fail "--list shows a file of another size"
# A note beside a trace ends its row; a line break in the remark prints as "\n".
printf '[NOTE]\r\nOBJECT=АТС-5\r\nCABLE=ТПП\r\nPAIR=17\r\nOPERATOR=Иванов\r\nTEXT=обрыв\\nу муфты\r\n' \
  >"$data/line_A_open_1km.note"
run --list "$data"
grep -q $'^line_A_open_1km\t.*\tАТС-5\tТПП\t17\tИванов\tобрыв\\\\nу муфты$' "$work/out" ||
  fail "--list note columns: $(grep line_A_open_1km "$work/out")"
[ "$(grep -c $'\t\t\t\t$' "$work/out")" -eq $((traces - 1)) ] || fail "--list rows without notes end in empty fields"
rm "$data/line_A_open_1km.note"

run --export-texts "$data"
[ $? -eq 1 ] || fail "--export-texts with a skipped file must fail"
grep -q "создано файлов с отчетами: $traces, пропущено: 1 (другой размер: 1)" "$work/err" || fail "--export-texts summary: $(cat "$work/err")"
grep -q "short.tdr»: пропущен: это не рефлектограмма: размер 100 байт" "$work/err" || fail "--export-texts reason: $(cat "$work/err")"
[ -s "$work/out" ] && fail "--export-texts wrote to stdout"
# A report that cannot be written is named with the reason, and the old one stays.
printf 'kept' >"$data/line_A_open_1km.txt"
chmod 444 "$data/line_A_open_1km.txt"
run --export-texts "$data"
[ $? -eq 1 ] || fail "--export-texts with an unwritable report must fail"
grep -q "пропущено: 2 (другой размер: 1; не удалось записать: 1 — файл только для чтения)" "$work/err" ||
  fail "--export-texts reasons: $(cat "$work/err")"
grep -q "line_A_open_1km.txt»: файл только для чтения" "$work/err" || fail "--export-texts names the file: $(cat "$work/err")"
[ "$(cat "$data/line_A_open_1km.txt")" = kept ] || fail "read-only report was changed"
chmod 644 "$data/line_A_open_1km.txt"
run --export-texts "$data"
[ "$(ls "$data"/*.txt | wc -l)" -eq "$traces" ] || fail "reports files"
[ "$(wc -l <"$data/line_A_open_1km.txt")" -eq 8000 ] || fail "reports file lines"
head -1 "$data/line_A_open_1km.txt" | grep -q $'\r$' || fail "reports file line ends"

run --report-pdf "$work/r.pdf" "$data/line_A_open_1km.tdr" "$data/line_B_short_250m.tdr" --ku 1.5 ||
  fail "--report-pdf exit $?: $(cat "$work/err")"
if command -v pdftotext >/dev/null; then
  pdftotext -layout "$work/r.pdf" "$work/r.txt" || fail "pdftotext"
  for word in "Лупа" "К1" "line_A" "Телефон:"; do
    grep -q "$word" "$work/r.txt" || fail "report lacks $word"
  done
  pdfinfo "$work/r.pdf" | grep -q '^Pages: *1$' || fail "report is not one page"
fi

# The sample pair of one line, the second time with a fault: the report shows their difference.
run --report-pdf "$work/d.pdf" "$data/pair_F_2025_1km.tdr" "$data/pair_F_2026_fault_1km.tdr" --difference 1-2 ||
  fail "--report-pdf --difference exit $?: $(cat "$work/err")"
if command -v pdftotext >/dev/null; then
  pdftotext -layout "$work/d.pdf" "$work/d.txt" || fail "pdftotext"
  grep -q "П1−П2" "$work/d.txt" || fail "report lacks the difference's tag"
  grep -q "Разность" "$work/d.txt" || fail "report lacks the difference's row"
fi
run --report-pdf "$work/d3.pdf" "$data/pair_F_2025_1km.tdr" "$data/pair_F_2026_fault_1km.tdr" --difference 1-3
[ $? -eq 2 ] || fail "--difference of a trace not given"
grep -q -- "--difference 1-3" "$work/err" || fail "--difference refusal: $(cat "$work/err")"
[ -e "$work/d3.pdf" ] && fail "a refused --difference wrote a report"
run --export-csv "$work/d.csv" "$data/pair_F_2025_1km.tdr" "$data/pair_F_2026_fault_1km.tdr" --difference 2-1 ||
  fail "--export-csv --difference exit $?: $(cat "$work/err")"
head -1 "$work/d.csv" | grep -q "Разность П2−П1" || fail "CSV lacks the difference column: $(head -1 "$work/d.csv")"

run --report-pdf "$work/bad.pdf" "$data/line_A_open_1km.tdr" "$data/short.tdr"
[ $? -ne 0 ] || fail "--report-pdf with a bad file succeeded"
[ -e "$work/bad.pdf" ] && fail "--report-pdf left a file after failing"
run --list "$work/no such folder"
[ $? -eq 2 ] || fail "--list of a missing folder"

ls "$work" | grep -q '^param.ini$' && fail "settings written"

# The organisation's lines set in the window's settings head the report too; the settings stay as they were.
printf '[Zaltor]\r\nREPORT_LINE1=ООО "Кабельные сети"\r\nREPORT_LINE2=\r\n' >"$work/param.ini"
cp "$work/param.ini" "$work/param.before"
run --report-pdf "$work/o.pdf" "$data/line_A_open_1km.tdr" || fail "--report-pdf with settings exit $?: $(cat "$work/err")"
if command -v pdftotext >/dev/null; then
  pdftotext -layout "$work/o.pdf" "$work/o.txt" || fail "pdftotext"
  grep -q 'ООО "Кабельные сети"' "$work/o.txt" || fail "report lacks the organisation's line"
  grep -q "E-mail:" "$work/o.txt" && fail "report prints a line the settings left empty"
fi
cmp -s "$work/param.ini" "$work/param.before" || fail "settings written"
echo "batch jobs: 1 passed, 0 failed"
