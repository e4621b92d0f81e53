#!/usr/bin/env bash
# Runs a command on a virtual X server of its own and ends with the command's exit code.
# The server picks a free display number itself (Xvfb -displayfd) and names it once it
# listens, so runs started together never meet on one number; it listens on its local
# socket only, with no authority file and no folder of its own to clean up. (xvfb-run -a
# guesses a free number from lock files, which two runs started together can both take, and
# ends with its own code 5 when its temporary folder cannot be removed: under a loaded
# parallel test run both turned passing programs into failed tests.)
# The screen is WK_XVFB_SCREEN, 1280x1024x24 unless set. Exit code 1 when the server does
# not start; a signal to this script ends the command's server with it.
# Usage: scripts/on-virtual-display.sh COMMAND [ARGUMENTS...]
set -uo pipefail
command -v Xvfb >/dev/null || { echo "on-virtual-display: Xvfb is missing" >&2; exit 1; }
work=$(mktemp -d)
server=
finish() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
Xvfb -displayfd 3 -nolisten tcp -screen 0 "${WK_XVFB_SCREEN:-1280x1024x24}" 3>"$work/display" 2>"$work/server.log" &
server=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
number=$(head -n 1 "$work/display" 2>/dev/null)
if [ -z "$number" ]; then
  echo "on-virtual-display: the X server did not start" >&2
  cat "$work/server.log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
