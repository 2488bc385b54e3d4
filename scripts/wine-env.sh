# Sourced: sets up wine for running the Windows build's programs. Argument: the build folder.
# wine_start also starts a virtual X display of its own (Xvfb, on a display number it picks
# itself, so that runs of other users at the same time keep theirs) for the real windows of
# the widget layer; wine_stop ends both.
export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_start() {
  mkdir -p "$WINEPREFIX"
  wine_start_display
  if [ ! -f "$WINEPREFIX/.zk-configured" ]; then
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    # No crash dialog (it would wait under Xvfb); one virtual desktop, so that windows get
    # title bars and message boxes close at once; the font of the caption buttons.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f </dev/null >/dev/null 2>&1 || true
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f </dev/null >/dev/null 2>&1 || true
    touch "$WINEPREFIX/.zk-configured"
  fi
  # Wine's own fonts, which this wine does not find by itself: the caption buttons (Marlett),
  # the dialogs' "MS Sans Serif" (without it DejaVu Sans stands in, wider than the texts'
  # room) and the message boxes' Tahoma.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" font
  for font in marlett.ttf sserife.fon tahoma.ttf; do
    if [ -f "/usr/share/wine/fonts/$font" ] && [ ! -f "$fonts/$font" ]; then
      mkdir -p "$fonts" && cp "/usr/share/wine/fonts/$font" "$fonts/"
    fi
  done
  # One persistent wineserver for the whole run (a running one would refuse -p).
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  ( wineserver -p && wine cmd /c exit ) </dev/null >/dev/null 2>&1
  wine_hold_desktop
}

# The virtual desktop's process ends some seconds after the last program on it has gone, and
# the next program to start starts it again, handing it its own standard output: CTest then
# waits for that output to close, so that one test lasts until the whole run ends. A program
# of wine's own waits on the desktop for the whole run instead (cmd's pause, reading a pipe
# this shell holds open until wine_stop), and the desktop's process is started with no output.
wine_hold_desktop() {
  if [ -n "${ZK_DESKTOP_HOLD_FD:-}" ]; then return 0; fi
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  wine cmd /c pause <"$fifo" >/dev/null 2>&1 &
  exec {ZK_DESKTOP_HOLD_FD}>"$fifo"
  rm -f "$fifo"
  export ZK_DESKTOP_HOLD_FD
}

# Xvfb picks a free display number itself (-displayfd) and writes it once it listens.
wine_start_display() {
  if [ -n "${ZK_XVFB_PID:-}" ] && kill -0 "$ZK_XVFB_PID" 2>/dev/null; then return 0; fi
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "wine-env: Xvfb is missing (scripts/setup.sh installs it)" >&2
    return 1
  fi
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
  ZK_XVFB_PID=$!
  local number
  read -r -t 20 number <"$fifo" || number=""
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "wine-env: Xvfb did not start" >&2
    kill "$ZK_XVFB_PID" 2>/dev/null || true
    unset ZK_XVFB_PID
    return 1
  fi
  export ZK_XVFB_PID
  export DISPLAY=":$number"
}

wine_stop() {
  if [ -n "${ZK_DESKTOP_HOLD_FD:-}" ]; then
    exec {ZK_DESKTOP_HOLD_FD}>&-
    unset ZK_DESKTOP_HOLD_FD
  fi
  wineserver -k </dev/null >/dev/null 2>&1 || true
  if [ -n "${ZK_XVFB_PID:-}" ]; then
    kill "$ZK_XVFB_PID" 2>/dev/null || true
    wait "$ZK_XVFB_PID" 2>/dev/null || true
    unset ZK_XVFB_PID
  fi
}
