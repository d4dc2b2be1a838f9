#!/usr/bin/env bash
# Listing every account of a large account file as CSV: the tool itself
# (tarvex -ml, from a build) and the listing alone (bench/list_driver.cc,
# the run's table code without the rest of the tool), against reading the
# file once (cat FILE > /dev/null), in the same rounds; then the peak memory
# of both: on 10,000 accounts, on the same accounts after 30 MB of comment
# lines (flat in the file's size), and on 100,000 accounts (the set of the
# names seen grows with their number).
#
#   bash bench/list.sh [build-dir]
#
# Environment: ACCOUNTS=100000 RUNS=30.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
accounts=${ACCOUNTS:-100000}
runs=${RUNS:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -DNDEBUG -I. -o "$work/list_driver" bench/list_driver.cc \
  run/account_table.cc account/account_listing.cc account/ini_text.cc account/utf16_text.cc \
  platform/ascii_case.cc run/csv_text.cc
cp "$build/tarvex" "$work/"
cp -P "$build"/libpasswd.so* "$work/"
bash bench/peers/make_accounts.sh "$accounts" >"$work/large.ini"
bash bench/peers/make_accounts.sh $((accounts / 10)) >"$work/small.ini"
{ printf '[GLOBAL]\r\n'
  awk 'BEGIN { for (i = 0; i < 450000; i++)
                 printf "; a comment line in the global section, as long as an account line\r\n" }'
  cat "$work/small.ini"; } >"$work/padded.ini"
echo "$accounts accounts ($(stat -c %s "$work/large.ini") bytes); $(nproc) cores, $(uname -sr)"
"$work/tarvex" -ml -i"$work/large.ini" >"$work/list.csv"
"$work/list_driver" "$work/large.ini" | cmp - "$work/list.csv"
echo "$(($(wc -l <"$work/list.csv") - 1)) rows listed, $(stat -c %s "$work/list.csv") bytes of CSV"
echo
hyperfine -N --warmup 3 --runs "$runs" --export-markdown "$work/table.md" \
  --export-json "$work/runs.json" \
  -n cat "cat $work/large.ini" -n "tarvex -ml" "$work/tarvex -ml -i$work/large.ini" \
  -n "listing alone" "$work/list_driver $work/large.ini" >/dev/null
cat "$work/table.md"
# On a busy machine the wall times show the waits for a core too; the
# processor time each command used does not.
python3 - "$work/runs.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
cat = results[0]
for result in results:
    print(f"- {result['command']}: user {result['user'] * 1000:.1f} ms, "
          f"system {result['system'] * 1000:.1f} ms (means); wall "
          f"{result['mean'] / cat['mean']:.2f} times cat's mean, "
          f"{result['min'] / cat['min']:.2f} times its minimum")
PY
echo
for file in small padded large; do
  tool=$( { /usr/bin/time -f '%M' "$work/tarvex" -ml -i"$work/$file.ini" >/dev/null; } 2>&1 )
  alone=$( { /usr/bin/time -f '%M' "$work/list_driver" "$work/$file.ini" >/dev/null; } 2>&1 )
  echo "- peak memory, $file file ($(stat -c %s "$work/$file.ini") bytes): tarvex -ml $tool KiB, listing alone $alone KiB"
done
