#!/usr/bin/env bash
# The Windows build and its tests: installs what they need (only what is
# missing: the mingw-w64 cross compiler, wine, the locales and faketime the
# log's stamps are tested with), cross-builds build-win once, and runs every
# test there under wine (one prefix, one wine server for the whole run,
# stopped at the end). scripts/test.sh calls it; it also runs on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
# As in scripts/test.sh: a fresh clone elsewhere hits the same ccache entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1

packages=(cmake make ccache libgtest-dev g++-mingw-w64-x86-64-posix wine wine64 locales faketime
          unzip groff)
. scripts/install-missing.sh
install_missing "${packages[@]}"
# wine takes its regional settings from the Linux locale; one that is not
# generated silently counts as United States English.
wanted=(en_US.UTF-8 de_DE.UTF-8)
generate=0
for locale in "${wanted[@]}"; do
  locale -a | grep -qix "${locale/UTF-8/utf8}" && continue
  $sudo sed -i -E "s/^# *($locale UTF-8)/\\1/" /etc/locale.gen
  grep -qx "$locale UTF-8" /etc/locale.gen || echo "$locale UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  generate=1
done
((generate)) && $sudo locale-gen >/dev/null

jobs=$(nproc)
echo "== windows build"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DTARVEX_WERROR=ON >/dev/null
cmake --build build-win -j "$jobs"
. scripts/wine-env.sh
trap wine_env_stop EXIT
# wine now and then fails to start a process at all on a loaded machine (the
# test then ends at once, with no output): a failed test gets one more try,
# alone, and the first failure stays in the output above.
(cd build-win && { ctest --output-on-failure -j "$jobs" ||
  { echo "== windows: trying the failed tests once more"; ctest --rerun-failed --output-on-failure; }; })

echo "== windows package"
(cd build-win && cpack -G ZIP >/dev/null)
zip=build-win/tarvex-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)-windows-x64.zip
listed=$(unzip -Z1 "$zip" | sed 's|^[^/]*/||' | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ')
expected="PASSWD.DLL README.md passwd/passwd.def passwd/passwd.h sample/vellum.ini tarvex.exe tarvex.html "
if [ "$listed" != "$expected" ]; then
  echo "the package holds: $listed; expected: $expected" >&2
  exit 1
fi
echo "$zip: $expected"
