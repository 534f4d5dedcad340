# Shell helpers for running the Windows program under wine on a private X
# display (Xvfb). Source this file; call wine_env_start first and
# wine_env_stop at the end (a trap does it on exit).
#
# Wine is set to draw the window frames itself ("Managed" = N), so the
# windows carry their captions and close boxes and a test can click them as
# a person would, without a window manager.

WINE_LOADER=${WINE_LOADER:-/usr/lib/wine/wine64}
WINE_SERVER=${WINE_SERVER:-/usr/lib/wine/wineserver}
WINE_TIMEOUT=${WINE_TIMEOUT:-30}   # seconds to wait for a window or an end

wine_env_dir=""
wine_env_xvfb_pid=""

# Starts Xvfb on a free display and makes a fresh wine prefix in a new
# temporary folder (printed as $wine_env_dir).
wine_env_start() {
  wine_env_dir=$(mktemp -d "${TMPDIR:-/tmp}/spedconv-wine.XXXXXX")
  trap wine_env_stop EXIT
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$wine_env_dir/display" \
    >"$wine_env_dir/xvfb.log" 2>&1 &
  wine_env_xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$wine_env_dir/display" ] && break
    sleep 0.1
  done
  [ -s "$wine_env_dir/display" ] || { echo "Xvfb did not start"; cat "$wine_env_dir/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$wine_env_dir/display")"
  export WINEPREFIX="$wine_env_dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  # The first start initialises the prefix; keep one wine server for the
  # whole session so that later starts are quick.
  "$WINE_SERVER" -p >/dev/null 2>&1 || true
  "$WINE_LOADER" wineboot -i >"$wine_env_dir/wineboot.log" 2>&1
  "$WINE_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >>"$wine_env_dir/wineboot.log" 2>&1
}

wine_env_stop() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "${WINEPREFIX:-}" ]; then
    "$WINE_SERVER" -k >/dev/null 2>&1 || true
    "$WINE_SERVER" -w >/dev/null 2>&1 || true
  fi
  if [ -n "$wine_env_xvfb_pid" ]; then
    kill "$wine_env_xvfb_pid" 2>/dev/null || true
    wait "$wine_env_xvfb_pid" 2>/dev/null || true
    wine_env_xvfb_pid=""
  fi
  [ -n "$wine_env_dir" ] && rm -rf "$wine_env_dir"
  wine_env_dir=""
}

# wine_start DIR EXE ARGUMENT: starts the program in DIR in the background;
# its process id is left in $wine_pid.
wine_start() {
  local dir=$1 exe=$2 argument=$3
  ( cd "$dir" && exec "$WINE_LOADER" "$exe" "$argument" ) >"$dir/.wine-stdout" 2>&1 &
  wine_pid=$!
}

# wine_wait_exit PID: waits for the program to end and leaves its exit code
# in $wine_rc; when it does not end in time, stops it and leaves "timeout".
# Call it directly, not in a subshell (it waits for a child of this shell).
wine_wait_exit() {
  local pid=$1 i
  for i in $(seq $((WINE_TIMEOUT * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    wine_rc=timeout
    return 0
  fi
  wine_rc=0
  wait "$pid" || wine_rc=$?
}

# wine_running PID: true while the program runs.
wine_running() { kill -0 "$1" 2>/dev/null; }

# wine_find_window REGEX: waits for a window whose title matches and prints
# its X window id.
wine_find_window() {
  local pattern=$1 i id
  for i in $(seq $((WINE_TIMEOUT * 10))); do
    id=$(xdotool search --name "$pattern" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      # Give wine a moment to paint and activate it.
      sleep 0.5
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# wine_window_exists REGEX: true when a window with a matching title is shown.
wine_window_exists() { [ -n "$(xdotool search --name "$1" 2>/dev/null | head -n1)" ]; }

# wine_geometry ID: sets X, Y, WIDTH and HEIGHT of the window (frame included).
wine_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
}

# wine_click ID DX DY: clicks at DX, DY from the window's outer top left.
wine_click() {
  wine_geometry "$1"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
  sleep 0.4
}

# wine_drag ID DX DY TX TY: drags from DX, DY of the window by TX, TY pixels
# (a caption drag moves the window).
wine_drag() {
  wine_geometry "$1"
  local sx=$((X + $2)) sy=$((Y + $3))
  xdotool mousemove "$sx" "$sy" mousedown 1 \
    mousemove $((sx + $4 / 2)) $((sy + $5 / 2)) mousemove $((sx + $4)) $((sy + $5)) mouseup 1
  sleep 0.4
}

# wine_keys ID KEY...: gives the window the keyboard focus and types keys.
wine_keys() {
  local id=$1
  shift
  xdotool windowfocus "$id" 2>/dev/null || true
  xdotool key --delay 80 "$@"
  sleep 0.4
}

# The frame that wine draws: where the caption and the close box are, from
# the window's outer top left, and where its client area begins.
WINE_CAPTION_DY=12
WINE_CLOSE_BOX_FROM_RIGHT=15
WINE_CLIENT_DX=4
WINE_CLIENT_DY=23
