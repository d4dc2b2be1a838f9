# The wine set-up for running the Windows build's programs and tests under
# wine. Source it (bash):
#   . scripts/wine-env.sh     # before ctest in the Windows build folder
#   wine_env_stop             # at the end of the run: stops the wine server
# One prefix serves the whole run: WINEPREFIX when it is set, else
# build-wine-prefix/ in the source tree; it is made once (wineboot -i, about
# 15 seconds and 700 MB) and kept. A persistent wine server keeps each start
# of a program short. Sourcing it again changes nothing. Quiet unless the
# prefix cannot be made (then it returns 1).

# Without these, every start prints hints on stderr, and a crash prints a
# debugger's dump on stdout and exits 0.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d"

if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-wine-prefix"
fi
export WINEPREFIX

# Stops the wine server of this prefix, waiting until it has gone.
wine_env_stop() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

wine_env_start() {
  mkdir -p "$WINEPREFIX" || return 1
  # Exits 2 when the server of this prefix already runs.
  local started=0
  # The server makes the files its programs create, and wine makes a file's
  # access list up from its mode: under this mask they are their owner's
  # alone, as in a Windows user's own folders (the tests of who may read a
  # batch file count on it).
  (umask 077 && wineserver -p >/dev/null 2>&1) && started=1
  if [ ! -f "$WINEPREFIX/.tarvex-prefix-made" ]; then
    # mscoree and mshtml off: no .NET or HTML engine to offer to install.
    if ! WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" wineboot -i >/dev/null 2>&1; then
      echo "wine-env: wineboot -i failed for $WINEPREFIX" >&2
      return 1
    fi
    touch "$WINEPREFIX/.tarvex-prefix-made"
  elif [ "$started" = 1 ]; then
    # A new server starts the session's background programs with the first
    # program it runs, and they keep that program's output open as long as
    # the server lives: a test runner reading it would wait for ever. Start
    # them here, with their output going nowhere.
    wineboot >/dev/null 2>&1 </dev/null || true
  fi
}

wine_env_start
