#!/usr/bin/env bash
# Runs a GUI test program on a virtual X server with Qt's X platform, for tests that need
# real pointer events (xdotool). Exit code 77 (ctest: skipped) where xvfb-run or xdotool is
# missing (bash scripts/install-deps.sh installs them).
# Usage: run_on_xvfb.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
