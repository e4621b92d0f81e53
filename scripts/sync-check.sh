#!/usr/bin/env bash
# The program's main job once, from the keyboard, as a user does it: on a virtual X server
# (Xvfb) the real wendelkast starts on a sample profile (scripts/sample-profile.sh) whose
# trees differ, with settings of its own. F5 scans the profile again (a file written since
# the program started has to be found); Ctrl+F5 opens the
# confirmation, which Enter accepts; the synchronisation runs and its result box is closed
# with Enter; Ctrl+S saves the profile; File > Exit ends the program without a question. The
# check then expects both trees to be equal on the disk, the profile file written anew, and
# the exit code of a session whose worst line was a warning (the scans said the trees needed
# synchronising). Screenshots of the confirmation, of the result and of the plan after the
# run go to BUILD_DIR/screenshots-xvfb/program/.
# Usage: scripts/sync-check.sh BUILD_DIR (exit code 77 when Xvfb or xdotool is missing)
set -euo pipefail
virtual_display="$(cd "$(dirname "${BASH_SOURCE[0]}")/." && pwd)/on-virtual-display.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/install-deps.sh" >&2; exit 77; }
done
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" != "--inside" ]; then
  build="$(cd "${1:-build}" && pwd)"
  exec bash "$virtual_display" bash "$0" --inside "$build"
fi
build="$2"
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export WENDELKAST_REGISTRY="$work/registry.db"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
shots="$build/screenshots-xvfb/program"
mkdir -p "$shots"

fail() {
  echo "sync-check: $*" >&2
  cat "$work/out.txt" >&2 || true
  exit 1
}
# The first visible window whose name matches the regular expression, waiting up to $2 tenths
# of a second; empty when none came.
wait_window() {
  local found=""
  for _ in $(seq 1 "${2:-100}"); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$found"
}
# Waits until no visible window matches the expression.
wait_gone() {
  for _ in $(seq 1 "${2:-300}"); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
grab() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  "$build/tests/screen-grab" "$shots/$2.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  echo "sync-check: screenshot $shots/$2.png"
}
keys() {
  xdotool windowfocus --sync "$1"
  shift
  xdotool key --clearmodifiers "$@"
}

profile=$(bash "$here/sample-profile.sh" "$build" "$work/sample")
"$build/wendelkast/wendelkast" "$profile" >"$work/out.txt" 2>&1 &
pid=$!
main=$(wait_window "^Wendelkast" 150)
[ -n "$main" ] || fail "no main window appeared"
# The profile's window (a part of the main window, no window of its own for X) comes once its
# opening scan is done.
sleep 1
wait_gone "Scan directories" || fail "the opening scan did not end"
sleep 1
saved_before=$(stat -c %Y.%N "$profile" 2>/dev/null || stat -c %Y "$profile")

# F5: the profile scanned again. A file made since the opening scan is in no plan before it,
# so the trees come out equal only when F5 scanned (its dialog may be too short to be seen).
echo "written after the first scan" > "$work/sample/left/docs/later.txt"
keys "$main" F5
wait_window "Scan directories" 30 >/dev/null
wait_gone "Scan directories" || fail "the scan did not end"
sleep 0.5

# Ctrl+F5: the confirmation, accepted with Enter.
keys "$main" ctrl+F5
confirm=$(wait_window "^Wendelkast 8.00 - Synchronize$" 100)
[ -n "$confirm" ] || fail "Ctrl+F5 showed no confirmation"
sleep 0.5
grab "$confirm" sync-confirm
keys "$confirm" Return
result=$(wait_window "^Wendelkast 8.00 - Synchronize - sample.kem$" 300)
[ -n "$result" ] || fail "the synchronisation showed no result"
sleep 0.3
grab "$result" sync-result
keys "$result" Return
wait_gone "^Wendelkast 8.00 - Synchronize - sample.kem$" 50 || fail "the result box stayed"
sleep 0.5
grab "$main" plan-after-sync

# Ctrl+S: saved.
keys "$main" ctrl+s
sleep 1
saved_after=$(stat -c %Y.%N "$profile" 2>/dev/null || stat -c %Y "$profile")
[ "$saved_after" != "$saved_before" ] || fail "Ctrl+S did not write the profile"

# File > Exit: nothing is left to ask.
keys "$main" alt+f
sleep 0.5
xdotool key x
rc=""
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && rc=0 || rc=$?
    pid=""
    break
  fi
  if xdotool search --onlyvisible --name "Save synchronization profile" >/dev/null 2>&1; then
    fail "File > Exit asked to save a profile Ctrl+S had saved"
  fi
  sleep 0.2
done
[ -n "$rc" ] || fail "the program did not end after File > Exit"
[ "$rc" -le 1 ] || fail "exit code $rc, expected 1 at most (warnings only)"
diff -r "$work/sample/left" "$work/sample/right" >"$work/diff.txt" || { cat "$work/diff.txt" >&2; fail "the trees differ after the synchronisation"; }
[ -f "$work/sample/left/docs/budget.ods" ] && [ -f "$work/sample/right/photos/beach.jpg" ] &&
  [ -f "$work/sample/right/docs/later.txt" ] || fail "a copy is missing"
echo "sync-check: F5, Ctrl+F5 with Enter, Ctrl+S and File > Exit: both trees equal, exit code $rc"
