#!/usr/bin/env bash
# The calculator's batch road on hostile files, each run under `ulimit -v 1000000` (about
# 1 GB of address space), as tests/e2e/hostile/hostile_files.cpp takes it (the frame with its "Input/Output"
# window, the screens, scripted input, no test session):
#   - a file whose third line is 1 GB without a line end (a sparse file: no disk space);
#   - a file whose second line is 256 MiB of TABs (2 GiB once expanded);
#   - 3,000,000 rows that lack their last column, as spreadsheets export "12.3;45;": the
#     scan and the run each write a console line for every row.
# Each run must end as the calculator ends (status 0) with its message: the first two are
# refused as too long, the third is adjusted with every row and every console line on
# standard output. The files are made at run time in a temporary folder and removed at the
# end. Takes about half a minute; CI does not run it (the tests show the same bounds on small
# files: BatchFile.HostileLinesAreRefusedWithinBoundedMemory, ProgramForReal.*).
#
#   tests/e2e/hostile/hostile_files.sh [build folder with the tests, default build/hostile]
set -euo pipefail
cd "$(dirname "$0")/../../.."
build=${1:-build/hostile}
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVOT_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target hostile_files >/dev/null
program=$PWD/$build/tests/hostile_files
[ -x "$program" ] || program=$build/tests/hostile_files

work=$(mktemp -d "${TMPDIR:-/tmp}/kalvot-hostile-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# run name road file expected-box expected-console-lines: one run under the limit.
run() {
  local name=$1 road=$2 file=$3 box=$4 lines=$5 start status
  start=$(date +%s%N)
  set +e
  (
    ulimit -v 1000000
    if [ -x /usr/bin/time ]; then
      exec env -u DISPLAY /usr/bin/time -f "peak %M KiB" "$program" "$road" "$file"
    else
      exec env -u DISPLAY "$program" "$road" "$file"
    fi
  ) >"$work/stdout" 2>"$work/stderr"
  status=$?
  set -e
  local tenths shown count peak
  tenths=$((($(date +%s%N) - start) / 100000000))
  shown=$(sed -n 's/^box: //p' "$work/stderr")
  count=$(wc -l <"$work/stdout")
  peak=$(sed -n 's/^peak //p' "$work/stderr")
  printf '%-28s status %3d  %4d.%d s  %s  %9d console lines\n' "$name" "$status" \
    $((tenths / 10)) $((tenths % 10)) "${peak:-}" "$count"
  printf '    box: %s\n' "$shown"
  if [ "$status" -ne 0 ] || ! grep -q '^the calculator ended: 0$' "$work/stderr" ||
    [[ "$shown" != *"$box"* ]] || [ "$count" -ne "$lines" ]; then
    echo "    FAILED"
    sed -n '/^box: /!p' "$work/stderr" | head -5 | sed 's/^/    /'
    failed=1
  fi
}

printf 'ENF;Age;Sex\n10;40;0\n' >"$work/no_end.csv"
truncate -s 1G "$work/no_end.csv"
run "1 GB without a line end" refused "$work/no_end.csv" \
  " Line 3 of the input file has more than 4096 characters." 1

printf 'ENF;Age;Sex\n' >"$work/tabs.csv"
head -c 268435456 /dev/zero | tr '\0' '\t' >>"$work/tabs.csv"
run "256 MiB of TABs" refused "$work/tabs.csv" \
  " Line 2 of the input file has more than 4096 characters." 1

awk 'BEGIN { print "ENF;Age;Sex"; for (k = 0; k < 3000000; ++k) print "12.3;45;" }' \
  >"$work/rows.csv"
# The file line, a line of the scan and one of the run for each row, the two summary lines.
run "3,000,000 rows lack a column" adjusted "$work/rows.csv" \
  " The dot (.) has been detected as 'decimal separator'." $((1 + 2 * 3000000 + 2))
rows=$(wc -l <"$work/rows_ADJUSTED.csv" 2>/dev/null || echo 0)
if [ "$rows" -ne 3000001 ]; then
  echo "    FAILED: the output holds $rows lines"
  failed=1
fi
exit $failed
