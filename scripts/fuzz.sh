#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each one for a bounded time
# over its seed corpus in fuzz/corpus/<target>/.
#   bash scripts/fuzz.sh            # each target for 15 seconds
#   bash scripts/fuzz.sh 3600       # each target for an hour
# New inputs go to a scratch folder, removed at the end, not into the
# repository. A crash, leak or timeout fails the run; its input is kept as
# fuzz/<crash-...> (named in the output) to be looked at and, once fixed,
# added to the target's corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-15}
build=build-fuzz
# Compiles go through ccache when it is there.
CXX=clang++ cmake -S . -B "$build" -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" \
  -DTARVEX_FUZZ=ON -DTARVEX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(cd fuzz && ls *_fuzz.cc | sed 's/\.cc$//')
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0
for source in fuzz/*_fuzz.cc; do
  target=$(basename "$source" .cc)
  corpus=fuzz/corpus/${target%_fuzz}
  mkdir -p "$scratch/$target"
  echo "== $target for ${seconds}s"
  if ! (cd "$scratch" && "$OLDPWD/$build/fuzz/$target" -max_total_time="$seconds" \
          -print_final_stats=0 "$scratch/$target" "$OLDPWD/$corpus" 2>"$scratch/$target.log"); then
    tail -n 40 "$scratch/$target.log"
    ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* 2>/dev/null | while read -r f; do
      cp "$f" "fuzz/" && echo "crash input kept as fuzz/$(basename "$f")"
    done
    exit 1
  fi
  tail -n 1 "$scratch/$target.log"
  passed=$((passed + 1))
done
echo "fuzzing: $passed passed, 0 failed"
