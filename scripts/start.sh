#!/usr/bin/env bash
# Starts the windowed program; the sample profile over two sample trees is made anew in
# BUILD_DIR/sample for it. Without a display there is no window to show: the engine's demo
# runs instead. Usage: scripts/start.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset), so the window cannot be shown;"
  echo "running the engine's demo without windows instead."
  exec bash "$(dirname "$0")/demo.sh" "$build"
fi
profile=$(bash "$(dirname "$0")/sample-profile.sh" "$build" "$build/sample")
exec "$build/wendelkast/wendelkast" "$profile"
