#!/usr/bin/env bash
# The test command: installs what the build and the tests need (only what is
# missing), then runs the stages below in order; it stops at the first
# failure.
#   bash scripts/test.sh              every stage
#   bash scripts/test.sh plain docs   only these stages, in this order
# Stages:
#   plain     Release build, warnings as errors; every test        (build-plain)
#   sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build;
#             every test                                           (build-sanitize)
#   windows   cross-build for Windows; every test under wine, and
#             the zip (scripts/test-windows.sh)                    (build-win)
#   fuzz      each fuzz target for a short, bounded time            (build-fuzz)
#   docs      the manual page renders without warnings
#   package   the .deb from build-plain: installed on this machine, one add
#             through the installed tool, removed and purged
# Every compile goes through ccache, whose cache (~/.cache/ccache unless
# CCACHE_DIR says otherwise) persists between runs on the same machine. A
# stage is a function stage_<name>; a new one is added to the list below.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths inside the checkout count relative to it and the build folder's own
# path does not count, so that a fresh clone elsewhere hits the same cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1

all_stages=(plain sanitize windows fuzz docs package)
packages=(cmake make g++ libgtest-dev libcrypt-dev clang libclang-rt-14-dev strace ccache
          dpkg-dev groff man-db acl attr)

jobs=$(nproc)
. scripts/install-missing.sh

# configure FOLDER [CMAKE ARGUMENTS...]
configure() {
  local folder=$1
  shift
  cmake -S . -B "$folder" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
}

# build_and_test FOLDER: builds everything in the folder, runs every test.
build_and_test() {
  cmake --build "$1" -j "$jobs"
  (cd "$1" && ctest --output-on-failure -j "$jobs")
}

stage_plain() {
  configure build-plain -DCMAKE_BUILD_TYPE=Release -DTARVEX_WERROR=ON
  build_and_test build-plain
}

stage_sanitize() {
  configure build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_SANITIZE=ON \
    -DTARVEX_WERROR=ON
  build_and_test build-sanitize
}

stage_windows() {
  bash scripts/test-windows.sh
}

stage_fuzz() {
  bash scripts/fuzz.sh 10
}

stage_docs() {
  local warnings
  warnings=$(groff -ww -man -Tutf8 -z docs/tarvex.1 2>&1)
  warnings+=$(MANWIDTH=80 man --warnings -l docs/tarvex.1 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "docs/tarvex.1 renders with warnings:"
    echo "$warnings"
    return 1
  fi
  echo "docs/tarvex.1 renders without warnings"
}

# fail MESSAGE: ends the stage with a message.
fail() {
  echo "package: $*" >&2
  return 1
}

# The package stage installs into this machine, so it refuses a machine
# where tarvex is installed already (it would remove it and its accounts),
# and runs one at a time when several checkouts test at once.
stage_package() {
  if [ ! -f build-plain/CMakeCache.txt ]; then
    configure build-plain -DCMAKE_BUILD_TYPE=Release -DTARVEX_WERROR=ON
  fi
  rm -f build-plain/tarvex_*.deb
  # cpack builds what is not built yet, then installs into its staging folder.
  (cd build-plain && cpack -G DEB >/dev/null)
  local deb
  deb=$(realpath build-plain/tarvex_*.deb)
  echo "built $(basename "$deb")"

  exec 9>/tmp/tarvex-package-stage.lock
  flock 9
  if dpkg-query -W -f='${Status}' tarvex 2>/dev/null | grep -q "installed" ||
     [ -e /var/lib/tarvex ] || [ -e /var/log/tarvex ]; then
    fail "tarvex is installed on this machine, or /var/lib/tarvex or /var/log/tarvex" \
         "exists: remove them (apt-get purge tarvex) to run this stage"
  fi
  local apt=(env DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -y -q)
  "${apt[@]}" install "$deb" >/dev/null
  # Whatever happens below, the machine is left without the package.
  trap '"${apt[@]}" purge tarvex >/dev/null 2>&1 || true' EXIT

  [ "$(command -v tarvex)" = /usr/bin/tarvex ] || fail "tarvex is not /usr/bin/tarvex"
  local out
  out=$(printf 'S3cret\n' | $sudo tarvex -ma -ujdoe -s -gstaff -l)
  [ "$out" = $'User Add Successful\r' ] || fail "the installed tool printed: $out"
  local stored
  stored=$($sudo sed -n 's/^Password=\(.*\)\r$/\1/p' /var/lib/tarvex/vellum.ini)
  perl -e 'exit(crypt($ARGV[0], $ARGV[1]) eq $ARGV[1] ? 0 : 1)' S3cret "$stored" ||
    fail "the stored password does not verify: $stored"
  $sudo grep -q "User Add Successful (jdoe)" /var/log/tarvex/tarvex.log ||
    fail "the run is not in /var/log/tarvex/tarvex.log"
  [ "$(man -w tarvex)" = /usr/share/man/man1/tarvex.1 ] || fail "man tarvex finds no page"
  echo "installed: one add through /usr/bin/tarvex, the log and the manual page are there"

  "${apt[@]}" remove tarvex >/dev/null
  [ ! -e /usr/bin/tarvex ] && [ ! -e /usr/lib/tarvex ] ||
    fail "removing left /usr/bin/tarvex or /usr/lib/tarvex"
  $sudo test -s /var/lib/tarvex/vellum.ini || fail "removing lost the accounts"
  "${apt[@]}" purge tarvex >/dev/null
  [ ! -e /var/lib/tarvex ] && [ ! -e /var/log/tarvex ] ||
    fail "purging left /var/lib/tarvex or /var/log/tarvex"
  if dpkg-query -W tarvex >/dev/null 2>&1; then fail "the package is still known to dpkg"; fi
  trap - EXIT
  echo "removed (accounts kept), then purged (nothing left)"
}

stages=("$@")
((${#stages[@]})) || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
  declare -F "stage_$stage" >/dev/null || { echo "no stage $stage (stages: ${all_stages[*]})"; exit 2; }
done

install_missing "${packages[@]}"
for stage in "${stages[@]}"; do
  echo "== $stage"
  start=$SECONDS
  "stage_$stage"
  echo "== $stage: $((SECONDS - start)) s"
done
# The script stops at the first failing stage, so reaching here means all passed.
echo "stages: ${#stages[@]} passed, 0 failed"
