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
#   package   the .deb from build-plain checked by lintian; an install into
#             a private prefix; the .deb installed on this machine, one
#             add through the installed tool, the log rotated, a site's
#             own password library kept across a reinstall, a remove and
#             a purge, reinstalled, removed and purged (skipped, saying
#             why, where tarvex's files are)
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
          dpkg-dev groff man-db acl attr lintian logrotate)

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
  # The Windows manual: the same page with its Windows passages.
  warnings+=$(groff -ww -man -Tutf8 -z -rW1 docs/tarvex.1 2>&1)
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

# What "cmake --install" puts into its prefix, and nothing else.
installed_files=(bin/tarvex lib/tarvex/libpasswd.so lib/tarvex/tarvex
                 share/doc/tarvex/README.md share/doc/tarvex/changelog.gz
                 share/doc/tarvex/copyright share/doc/tarvex/examples/vellum.ini
                 share/man/man1/tarvex.1.gz)

# The package stage: the .deb from build-plain (a Release build) checked by
# lintian, an install into a private prefix, then the package installed on
# this machine, tried, reinstalled, removed and purged. A machine that holds
# tarvex's files already is left alone: the install part is skipped, with
# what to do to run it. Runs one at a time when several checkouts test at
# once.
stage_package() {
  # The package is made from the Release build; a plain install from it must
  # not make the folders under /var (a build folder made before may say so).
  configure build-plain -DCMAKE_BUILD_TYPE=Release -DTARVEX_WERROR=ON -DTARVEX_VAR_LINKS=OFF
  rm -f build-plain/tarvex_*.deb
  # cpack builds what is not built yet, then installs into its staging folder.
  (cd build-plain && cpack -G DEB >/dev/null)
  local deb
  deb=$(realpath build-plain/tarvex_*.deb)
  echo "built $(basename "$deb")"
  # Errors fail the stage; warnings and notes are shown.
  local report status=0
  report=$(lintian --fail-on error --display-info "$deb" 2>&1) || status=$?
  printf '%s\n' "$report" | grep -v '^running with root privileges' || true
  ((status == 0)) || fail "lintian reports errors"
  # The tool and its library are built as the distribution builds its own.
  if grep -q 'hardening-' <<<"$report"; then fail "lintian reports hardening tags"; fi
  echo "lintian: no errors, no hardening tags"

  local prefix
  prefix=$(mktemp -d)
  local var_before
  var_before=$(ls -d /var/lib/tarvex /var/log/tarvex 2>/dev/null || true)
  cmake --install build-plain --prefix "$prefix/p" >/dev/null
  local listed
  listed=$(cd "$prefix/p" && find . ! -type d | sed 's|^\./||' | sort)
  rm -rf "$prefix"
  [ "$listed" = "$(printf '%s\n' "${installed_files[@]}")" ] ||
    fail "cmake --install into a prefix put there: $listed"
  [ "$(ls -d /var/lib/tarvex /var/log/tarvex 2>/dev/null || true)" = "$var_before" ] ||
    fail "cmake --install into a prefix made folders under /var"
  echo "cmake --install into a prefix: only its files, nothing outside it"

  exec 9>/tmp/tarvex-package-stage.lock
  flock 9
  local present=() path
  for path in /var/lib/tarvex /var/log/tarvex /usr/lib/tarvex /usr/bin/tarvex; do
    if [ -e "$path" ] || [ -L "$path" ]; then present+=("$path"); fi
  done
  if dpkg-query -W -f='${Status}' tarvex 2>/dev/null | grep -q "installed"; then
    echo "package: install skipped: the tarvex package is installed on this machine;" \
         "this stage would purge it with its accounts (${present[*]}). To run it, keep a copy" \
         "of /var/lib/tarvex and run: apt-get purge tarvex"
    return 0
  fi
  if ((${#present[@]})); then
    echo "package: install skipped: this machine holds tarvex's files (${present[*]});" \
         "this stage would remove them with the accounts. To run it, keep a copy of them" \
         "and run: rm -r ${present[*]}"
    return 0
  fi
  local apt=(env DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 -y -q)
  "${apt[@]}" install "$deb" >/dev/null
  # Whatever happens below, the machine is left without the package. The
  # command is spelled out now: the function's variables are gone when the
  # trap runs.
  trap "${apt[*]} purge tarvex >/dev/null 2>&1 || true" EXIT

  # By its full path: a tarvex installed under /usr/local may come first on the PATH.
  [ -x /usr/bin/tarvex ] || fail "the package installed no /usr/bin/tarvex"
  local out
  out=$(printf 'S3cret\n' | $sudo /usr/bin/tarvex -ma -ujdoe -s -gstaff -l | tr -d '\r')
  [ "$out" = "User Add Successful" ] || fail "the installed tool printed: $out"
  local stored
  stored=$($sudo sed -n 's/^Password=\(.*\)\r$/\1/p' /var/lib/tarvex/vellum.ini)
  perl -e 'exit(crypt($ARGV[0], $ARGV[1]) eq $ARGV[1] ? 0 : 1)' S3cret "$stored" ||
    fail "the stored password does not verify: $stored"
  $sudo grep -q "User Add Successful (jdoe)" /var/log/tarvex/tarvex.log ||
    fail "the run is not in /var/log/tarvex/tarvex.log"
  [ "$(MANPATH=/usr/share/man man -w tarvex)" = /usr/share/man/man1/tarvex.1.gz ] ||
    fail "man tarvex finds no page"
  /usr/bin/tarvex --help | tr -d '\r' | grep -qx '  account file  /usr/lib/tarvex/vellum.ini (unless -i names another)' ||
    fail "tarvex --help does not name /usr/lib/tarvex/vellum.ini"
  # A missing account file points at the installed sample (where the
  # system keeps the package's documentation).
  local hints
  hints=$(cd / && /usr/bin/tarvex -ma -ujdoe -inone.ini 2>&1 >/dev/null | tr -d '\r') || true
  if [ -f /usr/share/doc/tarvex/examples/vellum.ini ]; then
    printf '%s\n' "$hints" |
      grep -qx 'tarvex: a sample account file to start from: /usr/share/doc/tarvex/examples/vellum.ini' ||
      fail "a run without its account file does not point at the sample: $hints"
  fi
  echo "installed: one add through /usr/bin/tarvex, the log and the manual page are there"

  # The log's rotation: the record moves aside whole, and the next run logs
  # to a new file with the old one's mode.
  [ -f /etc/logrotate.d/tarvex ] || fail "the package installed no /etc/logrotate.d/tarvex"
  dpkg-query -W -f='${Conffiles}' tarvex | grep -q ' /etc/logrotate.d/tarvex ' ||
    fail "/etc/logrotate.d/tarvex is not a configuration file of the package"
  $sudo chmod 0640 /var/log/tarvex/tarvex.log
  local state
  state=$(mktemp)
  $sudo logrotate -f -s "$state" /etc/logrotate.d/tarvex || fail "logrotate -f failed"
  rm -f "$state"
  $sudo grep -q "User Add Successful (jdoe)" /var/log/tarvex/tarvex.log.1 ||
    fail "logrotate -f did not move the log to /var/log/tarvex/tarvex.log.1"
  $sudo /usr/bin/tarvex -md -uolder -l >/dev/null
  $sudo grep -q "User Delete Successful (older)" /var/log/tarvex/tarvex.log ||
    fail "the run after the rotation is not in /var/log/tarvex/tarvex.log"
  if $sudo grep -q "(older)" /var/log/tarvex/tarvex.log.1; then
    fail "the run after the rotation went to the rotated log"
  fi
  [ "$(stat -c %a /var/log/tarvex/tarvex.log)" = 640 ] ||
    fail "the log made after the rotation has mode $(stat -c %a /var/log/tarvex/tarvex.log)"
  echo "logrotate -f: the log moved aside, the next run logged to a new one, mode kept"


  # An administrator's modes survive a reinstall.
  $sudo chmod 2770 /var/lib/tarvex
  $sudo chmod 0660 /var/lib/tarvex/vellum.ini
  "${apt[@]}" install --reinstall "$deb" >/dev/null
  [ "$(stat -c %a /var/lib/tarvex /var/lib/tarvex/vellum.ini | tr '\n' ' ')" = "2770 660 " ] ||
    fail "reinstalling changed the modes of /var/lib/tarvex or its account file"
  $sudo grep -q '^\[USER=jdoe\]' /var/lib/tarvex/vellum.ini || fail "reinstalling lost the accounts"
  echo "reinstalled: the folder's and the file's modes and the accounts kept"

  # A site's own password library, put in place as the README says, stays
  # through a reinstall, a remove and a purge; taking the diversion back
  # restores the package's.
  local site=build-plain/tests/libstand_in_passwd.so lib=/usr/lib/tarvex/libpasswd.so
  local work
  work=$(mktemp -d)
  $sudo dpkg-divert --package site-passwd --rename \
    --divert /usr/lib/tarvex/libpasswd.so.distrib --add "$lib" >/dev/null
  trap "$sudo rm -f $lib; $sudo dpkg-divert --package site-passwd --rename --remove $lib >/dev/null 2>&1; ${apt[*]} purge tarvex >/dev/null 2>&1 || true" EXIT
  $sudo install -m 0644 "$site" "$lib"
  # site_library_used WHEN: an add through the installed tool stores what
  # the site's library returns.
  site_library_used() {
    cmp -s "$site" "$lib" || fail "$1: $lib is not the site's library"
    $sudo /usr/bin/tarvex -md -usite >/dev/null
    (cd "$work" && $sudo /usr/bin/tarvex -ma -usite -pS3cret >/dev/null) ||
      fail "$1: the add through the site's library failed"
    $sudo grep -q '^Password={SI}S3cret' /var/lib/tarvex/vellum.ini ||
      fail "$1: the password was not encoded by the site's library"
  }
  site_library_used "diverted"
  "${apt[@]}" install --reinstall "$deb" >/dev/null
  [ -f /usr/lib/tarvex/libpasswd.so.distrib ] || fail "the reinstall put no libpasswd.so.distrib"
  site_library_used "reinstalled"
  "${apt[@]}" remove tarvex >/dev/null
  cmp -s "$site" "$lib" || fail "removing the package took the site's library"
  "${apt[@]}" purge tarvex >/dev/null
  cmp -s "$site" "$lib" || fail "purging the package took the site's library"
  "${apt[@]}" install "$deb" >/dev/null
  site_library_used "installed again"
  $sudo rm "$lib"
  $sudo dpkg-divert --package site-passwd --rename --remove "$lib" >/dev/null
  [ -f "$lib" ] && [ ! -e /usr/lib/tarvex/libpasswd.so.distrib ] ||
    fail "taking the diversion back did not put the package's library in place"
  $sudo /usr/bin/tarvex -md -usite >/dev/null
  (cd "$work" && $sudo /usr/bin/tarvex -ma -usite -pS3cret >/dev/null)
  $sudo grep -q '^Password=\$6\$' /var/lib/tarvex/vellum.ini ||
    fail "with the diversion taken back, the package's library does not encode"
  rm -rf "$work"
  trap "${apt[*]} purge tarvex >/dev/null 2>&1 || true" EXIT
  echo "a site's library through dpkg-divert: kept by a reinstall, a remove and a purge"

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
