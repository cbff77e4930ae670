# scripts/wine-session.sh -- sourced by the scripts that run wine programs.
# wine_session_start BUILD: a private prefix in BUILD/wineprefix, an own Xvfb display and
# a persistent wineserver, all with their output redirected (wine's background services
# otherwise keep the first program's pipes open). wine_session_stop ends only those.

wine_session_start() {
  local build
  build=$(cd "$1" && pwd)
  export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  WINE_SESSION_LOG="$build/wine-session.log"
  : >"$WINE_SESSION_LOG"

  local n
  for n in $(seq 91 250); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then break; fi
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >>"$WINE_SESSION_LOG" 2>&1 &
  WINE_SESSION_XVFB=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.05
  done

  local fresh=0
  [ -f "$WINEPREFIX/system.reg" ] || fresh=1
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >>"$WINE_SESSION_LOG" 2>&1 || true
  if [ $fresh = 1 ]; then
    wineboot -i </dev/null >>"$WINE_SESSION_LOG" 2>&1
    # A crash prints its backtrace and exits instead of waiting in a debugger window;
    # unmanaged windows avoid a 2 s wait for a window manager at every hide.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      </dev/null >>"$WINE_SESSION_LOG" 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
      </dev/null >>"$WINE_SESSION_LOG" 2>&1
    # The first boot under a persistent server leaves two services.exe, and then every
    # program that starts the desktop after an idle spell waits 10 s for Wine's RPC
    # service: start the prefix's server once more, cleanly.
    wineserver -k </dev/null >>"$WINE_SESSION_LOG" 2>&1 || true
    wineserver -w </dev/null >>"$WINE_SESSION_LOG" 2>&1 || true
    wineserver -p </dev/null >>"$WINE_SESSION_LOG" 2>&1 || true
  fi
  wineboot </dev/null >>"$WINE_SESSION_LOG" 2>&1
}

wine_session_stop() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  if [ -n "${WINE_SESSION_XVFB:-}" ]; then
    kill "$WINE_SESSION_XVFB" 2>/dev/null || true
    wait "$WINE_SESSION_XVFB" 2>/dev/null || true
    WINE_SESSION_XVFB=""
  fi
}
