#!/usr/bin/env bash
# Times a batch given as comma-separated text against the same batch in
# the line form, on one account file of N accounts (100,000 by default), in
# turn, round after round (bench/paired.py: the file restored before every
# run, the median of each round's ratio). Writes the results into
# docs/benchmark.md, between its CSV batch markers.
#
#   bash bench/csv_batch.sh [build-dir]     # builds build-bench (Release) first
#
# Batches, each as CSV (header User,Mode,Group,Homedir,Enable, every field
# quoted, as PowerShell's Export-Csv writes them) and as lines:
#   1,000 changes    Group, Homedir and Enable of 1,000 accounts spread over
#                    the file, no passwords
#   N changes        the same for every account of the file
# The line form runs twice in each round, before and after the CSV, so that
# the table shows how far the same batch moves from its own base; the
# goal lines compare the CSV with the line form.
# Then the peak memory of the N changes in both forms and, when valgrind is
# there, the instructions each form executes in user space (callgrind) for
# N/5 changes on a file of N/5 accounts: a figure the load of the machine
# does not move.
# Environment: ACCOUNTS=100000 OPS=1000 ROUNDS=15 ALL_ROUNDS=7
# OUT=docs/benchmark.md (OUT=- prints instead).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
accounts=${ACCOUNTS:-100000}
ops=${OPS:-1000}
rounds=${ROUNDS:-15}
all_rounds=${ALL_ROUNDS:-7}
out=${OUT:-docs/benchmark.md}
note() { echo "== $*" >&2; }

[ -x /usr/bin/time ] || { echo "bench/csv_batch.sh needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
if [ ! -x "$build/tarvex" ]; then
  note "building tarvex (Release) in $build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF >/dev/null
  cmake --build "$build" -j 2 --target tarvex >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/tarvex" "$build"/*.so* "$work/" 2>/dev/null || cp "$build/tarvex" "$work/"
bench/peers/make_accounts.sh "$accounts" >"$work/pristine.ini"

# batch COUNT STEM: STEM.txt (lines) and STEM.csv (rows) of COUNT changes
# spread over the file.
batch() {
  local step=$((accounts / $1)); ((step > 0)) || step=1
  awk -v n="$1" -v s="$step" -v a="$accounts" -v lines="$work/$2.txt" -v csv="$work/$2.csv" 'BEGIN {
    printf "\"User\",\"Mode\",\"Group\",\"Homedir\",\"Enable\"\r\n" >csv
    for (i = 1; i <= n; i++) {
      u = sprintf("user%06d", ((i - 1) * s) % a + 1)
      printf "-mc -u%s -gothers \"-h/srv/new files/%s\" -eno\r\n", u, u >lines
      printf "\"%s\",\"c\",\"others\",\"/srv/new files/%s\",\"no\"\r\n", u, u >csv
    }
  }'
  chmod 600 "$work/$2".*
}
batch "$ops" some
batch "$accounts" all

paired() {
  python3 bench/paired.py "$1" "$work/pristine.ini" "$work/v.ini" \
    "lines, once more=$work/tarvex -i$work/v.ini -q -b$work/$2.txt" \
    "CSV=$work/tarvex -i$work/v.ini -q -b$work/$2.csv" "lines=$work/tarvex -i$work/v.ini -q -b$work/$2.txt"
}
note "$ops changes, $rounds rounds"
some=$(paired "$rounds" some)
note "$accounts changes, $all_rounds rounds"
all=$(paired "$all_rounds" all)
peak() { cp "$work/pristine.ini" "$work/v.ini"; /usr/bin/time -f %M "$work/tarvex" -i"$work/v.ini" -q -b"$work/$1" 2>&1 >/dev/null | tail -1; }
memory_csv=$(peak all.csv)
memory_lines=$(peak all.txt)
instructions=
if command -v valgrind >/dev/null; then
  small=$((accounts / 5))
  note "instructions of $small changes on $small accounts (valgrind)"
  bench/peers/make_accounts.sh "$small" >"$work/small.ini"
  (accounts=$small; batch "$small" small)
  count() {
    cp "$work/small.ini" "$work/v.ini"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$work/tarvex" -i"$work/v.ini" -q \
      -b"$work/$1" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
  }
  csv_count=$(count small.csv); lines_count=$(count small.txt)
  instructions="Instructions executed in user space (callgrind), $small changes on $small accounts: $csv_count as CSV, $lines_count as lines, $(awk -v a="$csv_count" -v b="$lines_count" 'BEGIN { printf "%.3f", a / b }') times."
fi

results() {
  echo "Run on $(date -u +%Y-%m-%d) by \`bash bench/csv_batch.sh\`: $(nproc) cores, Linux $(uname -r)," \
       "$accounts accounts ($(($(stat -c %s "$work/pristine.ini") / 1024)) KiB); the line form is the base;" \
       "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
  echo
  echo "$ops changes, $rounds rounds:"
  echo
  echo "$some"
  echo
  echo "$accounts changes, $all_rounds rounds:"
  echo
  echo "$all"
  echo
  echo "Peak resident memory of the $accounts changes: $memory_csv KiB as CSV, $memory_lines KiB as lines."
  [ -z "$instructions" ] || { echo; echo "$instructions"; }
  echo
  for table in "$some" "$all"; do
    awk -F'|' -v what="$([ "$table" = "$some" ] && echo "$ops" || echo "$accounts") changes" '
      $2 ~ /^ CSV / { wall = $4 + 0; cpu = $6 + 0
        printf "- %s as CSV within 1.1 times the lines: %s (wall %.2f, processor %.2f)\n",
               what, (wall <= 1.1 && cpu <= 1.1) ? "met" : "missed", wall, cpu }' <<<"$table"
  done
}
if [ "$out" = - ]; then
  results
else
  results >"$work/results.md"
  if ! grep -q '<!-- csv batch results -->' "$out"; then
    printf '\n## Batches as comma-separated text\n\n<!-- csv batch results -->\n<!-- end of csv batch results -->\n' >>"$out"
  fi
  awk -v file="$work/results.md" '
    /<!-- end of csv batch results -->/ { skip = 0 }
    skip { next }
    { print }
    /<!-- csv batch results -->/ { while ((getline line < file) > 0) print line; skip = 1 }
  ' "$out" >"$work/out.md" && cp "$work/out.md" "$out"
  note "results written to $out"
fi
