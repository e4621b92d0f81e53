#!/usr/bin/env bash
# The whole program once, as a user starts and ends it: on a virtual X server (Xvfb)
# the real wendelkast starts on a sample profile (scripts/sample-profile.sh) with a home and
# XDG folders of its own (its settings in $XDG_CONFIG_HOME/Quillon/registry.db, where a user's
# are), the check waits for the main window and the profile's window, takes a screenshot
# (BUILD_DIR/screenshots-xvfb/program/SHOT.png), closes the window through File > Exit with
# the keyboard (the question whether to save the scanned profile answered No) and expects
# the program to end by itself with exit code 1: the scan logged as a warning that the plan
# has work to do, and nothing worse was logged. The settings must then be in that store.
# PROGRAM is the build's wendelkast unless given (an installed one); SHOT "main-window".
# Usage: scripts/start-check.sh BUILD_DIR [PROGRAM [SHOT]]
set -euo pipefail
virtual_display="$(cd "$(dirname "${BASH_SOURCE[0]}")/." && pwd)/on-virtual-display.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/install-deps.sh" >&2; exit 2; }
done
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" != "--inside" ]; then
  build="$(cd "${1:-build}" && pwd)"
  exec bash "$virtual_display" bash "$0" --inside "$build" "${2:-$build/wendelkast/wendelkast}" \
    "${3:-main-window}"
fi
build="$2" program="$3" shot="$4"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset WENDELKAST_REGISTRY
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
shots="$build/screenshots-xvfb/program"
mkdir -p "$shots"

profile=$(bash "$here/sample-profile.sh" "$build" "$work/sample")
"$program" "$profile" >"$work/out.txt" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 150); do
  window=$(xdotool search --onlyvisible --name "Wendelkast" 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "start-check: no main window appeared" >&2
  cat "$work/out.txt" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
# The profile's window comes once its scan is done.
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name "sample.kem" >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
"$build/tests/screen-grab" "$shots/$shot.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
echo "start-check: screenshot $shots/$shot.png"
# File > Exit as a user types it.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
# The scan changed the profile: its question is answered No, as a user keeping the file would.
for _ in $(seq 1 25); do
  box=$(xdotool search --onlyvisible --name "Save synchronization profile" 2>/dev/null | head -1 || true)
  if [ -n "$box" ]; then
    xdotool windowfocus --sync "$box"
    xdotool key alt+n
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
rc=""
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && rc=0 || rc=$?
    break
  fi
  sleep 0.2
done
if [ -z "$rc" ]; then
  echo "start-check: the program did not end after File > Exit" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
# The sample's plan has work to do, which the scan logs as a warning: exit code 1.
if [ "$rc" -ne 1 ]; then
  echo "start-check: exit code $rc, expected 1" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
if [ ! -s "$XDG_CONFIG_HOME/Quillon/registry.db" ]; then
  echo "start-check: no settings in $XDG_CONFIG_HOME/Quillon/registry.db" >&2
  exit 1
fi
echo "start-check: the program started on the sample profile, showed its plan and ended with exit code 1"
