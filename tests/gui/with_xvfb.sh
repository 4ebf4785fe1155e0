#!/usr/bin/env bash
# Runs a command under a private virtual X display (Xvfb), started here and stopped afterwards.
# A window manager (openbox) decorates and places the windows, as on a desktop, and a tray host
# (trayer) runs on the display too, so that tray icons have somewhere to appear.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "with_xvfb.sh: Xvfb is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
tmp=$(mktemp -d)
xvfb_pid=""
tray_pid=""
wm_pid=""
cleanup() {
  for pid in "$tray_pid" "$wm_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
# -displayfd picks a free display number and writes it once the server accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$tmp/display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with_xvfb.sh: Xvfb did not start:" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
  echo "with_xvfb.sh: Xvfb gave no display number" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
unset WAYLAND_DISPLAY
export GDK_BACKEND=x11
# GTK wants a runtime folder; a private one keeps it quiet.
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
if command -v openbox >/dev/null; then
  openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  wm_pid=$!
  # The window manager has taken the display once it names itself on the root window.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
fi
if command -v trayer >/dev/null; then
  trayer --edge bottom --align left --widthtype request --height 32 --SetDockType false \
    >"$tmp/trayer.log" 2>&1 &
  tray_pid=$!
fi
"$@"
