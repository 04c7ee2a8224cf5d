#!/usr/bin/env bash
# Runs a program on the X display in DISPLAY under a window manager, as on a person's desktop:
#   UnderAWindowManager.sh WINDOW-MANAGER PROGRAM [ARGUMENT...]
# starts the window manager with a home folder of its own (its default settings), waits until it
# manages the screen (its check window named on the root window), runs the program and ends the
# window manager. The exit status is the program's.
set -u
wm="$1"
shift
home=$(mktemp -d)
HOME="$home" "$wm" >"$home/wm.log" 2>&1 &
wm_pid=$!
finish() {
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  rm -rf "$home"
}
trap finish EXIT
managed=no
for _ in $(seq 100); do
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "the window manager $wm ended before it managed the screen:" >&2
    cat "$home/wm.log" >&2
    exit 1
  fi
  if xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    managed=yes
    break
  fi
  sleep 0.1
done
if [ "$managed" != yes ]; then
  echo "the window manager $wm did not manage the screen within 10 s" >&2
  exit 1
fi
# The window manager has claimed the screen; a moment more for its panels to set the work area.
sleep 0.5
"$@"
