#!/usr/bin/env bash
# Runs a GUI test program on a virtual X server with Qt's X platform, for tests that need
# real pointer events (xdotool). Exit code 77 (ctest: skipped) where Xvfb or xdotool is
# missing (bash scripts/install-deps.sh installs them).
# Usage: run_on_xvfb.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
virtual_display="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/on-virtual-display.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=xcb
bash "$virtual_display" "$@"
