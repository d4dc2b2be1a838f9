#!/usr/bin/env bash
# The Windows build and its tests: installs what they need (only what is
# missing: the mingw-w64 cross compiler, wine, the locales and faketime the
# log's stamps are tested with), cross-builds build-win once, and runs every
# test there under wine (one prefix, one wine server for the whole run,
# stopped at the end), then the two builds side by side. scripts/test.sh
# calls it; it also runs on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
# As in scripts/test.sh: a fresh clone elsewhere hits the same ccache entries.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1

packages=(cmake make ccache libgtest-dev g++-mingw-w64-x86-64-posix wine wine64 locales faketime
          unzip groff python3)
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
# The zip unpacks to its files directly, with no folder of its own around them.
listed=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort | tr '\n' ' ')
expected="LICENSE.txt PASSWD.DLL README.md passwd/passwd.def passwd/passwd.h sample/vellum.ini tarvex.exe tarvex.html "
if [ "$listed" != "$expected" ]; then
  echo "the package holds: $listed; expected: $expected" >&2
  exit 1
fi
echo "$zip: $expected"

# zip_fail MESSAGE: ends the script with a message about the zip.
zip_fail() {
  echo "$zip: $*" >&2
  exit 1
}
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"; wine_env_stop' EXIT
unzip -q "$zip" -d "$unpacked"
grep -q '^Copyright (c) 2026 the tarvex developers$' "$unpacked/LICENSE.txt" || zip_fail "LICENSE.txt holds no copyright line"
# The tool and its library carry their version and a manifest; the tool's
# asks for no more rights than its caller's.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
for file in tarvex.exe PASSWD.DLL; do
  resources=$(x86_64-w64-mingw32-windres -i "$unpacked/$file" -O rc 2>&1) || zip_fail "$file: $resources"
  grep -q 'VERSIONINFO' <<<"$resources" || zip_fail "$file carries no version information"
  grep -q "VALUE \"FileVersion\", \"$version\"" <<<"$resources" || zip_fail "$file: no FileVersion $version"
  grep -q "VALUE \"OriginalFilename\", \"$file\"" <<<"$resources" || zip_fail "$file: another OriginalFilename"
  grep -Eq '^[12] 24 ' <<<"$resources" || zip_fail "$file carries no manifest"
done
x86_64-w64-mingw32-windres -i "$unpacked/tarvex.exe" -O rc | grep -q 'asInvoker' ||
  zip_fail "tarvex.exe's manifest does not run it as its caller"
# The manual in Windows terms: PASSWD.DLL, cmd.exe and PowerShell, no Linux
# folders or tools.
for wanted in PASSWD.DLL icacls %ERRORLEVEL% '$LASTEXITCODE' 'C:\'; do
  grep -qF -- "$wanted" "$unpacked/tarvex.html" || zip_fail "tarvex.html does not mention $wanted"
done
for unwanted in /var/lib/tarvex /usr/lib/tarvex libpasswd.so useradd sudoers umask LD_LIBRARY_PATH; do
  if grep -qF -- "$unwanted" "$unpacked/tarvex.html"; then zip_fail "tarvex.html mentions $unwanted"; fi
done
echo "$zip: version $version and a manifest in tarvex.exe and PASSWD.DLL; the manual in Windows terms"
# The two builds against each other over random inputs, when the Linux build
# is there (scripts/test.sh builds it first); TARVEX_CROSS_SEED tries others.
if [ -x build-plain/tarvex ]; then
  echo "== windows: the Linux and Windows builds on the same random inputs"
  timeout 900 python3 scripts/cross-build-differential.py build-plain/tarvex build-win/tarvex.exe \
    --cases 40
else
  echo "== windows: no build-plain/tarvex: the two builds are not compared"
fi
