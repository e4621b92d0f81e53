#!/usr/bin/env bash
# The test language in the real program, as a user meets it: on a virtual X server the real
# wendelkast starts from an installed-like tree (bin/ and share/wendelkast/ with the help set and
# the test language KemXX.lng, its settings a file of its own; the Quickstart dialog of a start
# without a file closed with Escape); Options > Preferences, the
# language page's list moved to the test language, OK, the two questions answered (no help
# file for it: No; effective from the next start: OK), File > Exit. The next start shows the
# language: the screenshot of its main window (menus in brackets), the About box found by its
# bracketed title and shot, the expert level's question shot, then File > Exit. Screenshots in
# SHOTS. Exit code 77 (skipped) where Xvfb or xdotool is missing.
# Usage: language_end_to_end.sh WENDELKAST SCREEN_GRAB LANGUAGE_DIR DATA_DIR SHOTS
set -uo pipefail
virtual_display="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../scripts" && pwd)/on-virtual-display.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
if [ "${1:-}" != "--inside" ]; then
  exec bash "$virtual_display" bash "$0" --inside "$@"
fi
shift
program="$1" grab="$2" languages="$3" data="$4" shots="$5"
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/share/wendelkast" "$shots"
cp "$program" "$work/bin/wendelkast"
cp -r "$data"/. "$work/share/wendelkast/"
cp "$languages/KemXX.lng" "$work/share/wendelkast/"
export WENDELKAST_REGISTRY="$work/registry.db"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

fail() {
  echo "language end to end: $*" >&2
  [ -f "$work/out.txt" ] && cat "$work/out.txt" >&2
  exit 1
}
# The id of the first visible window whose name matches, waiting up to 10 s.
wait_window() {
  local id=""
  for _ in $(seq 1 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
shoot() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$1")"
  "$grab" "$shots/$2.png" "$X" "$Y" "$WIDTH" "$HEIGHT" || fail "no screenshot $2"
}
# The visible windows titled as the program is, one a line.
program_windows() { xdotool search --onlyvisible --name "^Wendelkast 8.00$" 2>/dev/null || true; }
# A start without a file opens the Quickstart dialog over the main window, with the same
# title and made after it (the higher id): Escape closes it.
start() {
  "$work/bin/wendelkast" >"$work/out.txt" 2>&1 &
  pid=$!
  local ids=""
  for _ in $(seq 1 50); do
    ids=$(program_windows)
    [ "$(echo "$ids" | grep -c .)" -ge 2 ] && break
    sleep 0.2
  done
  [ "$(echo "$ids" | grep -c .)" -ge 2 ] || fail "no main window with the Quickstart dialog over it"
  sleep 1
  xdotool windowfocus --sync "$(echo "$ids" | sort -n | tail -1)"
  xdotool key --clearmodifiers Escape
  for _ in $(seq 1 25); do
    [ "$(program_windows | grep -c .)" -eq 1 ] && break
    sleep 0.2
  done
  [ "$(program_windows | grep -c .)" -eq 1 ] || fail "the Quickstart dialog did not close"
  main=$(program_windows)
  xdotool windowfocus --sync "$main"
}
finish() {
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key x
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; local rc=$?; pid=""; return $rc; }
    sleep 0.2
  done
  fail "the program did not end after File > Exit"
}

# The first start: the language chosen on the language page.
start
xdotool key --clearmodifiers alt+o
sleep 0.5
xdotool key e
sheet=$(wait_window "Preferences") || fail "no preferences sheet"
xdotool windowfocus --sync "$sheet"
sleep 0.5
xdotool key alt+l Down
sleep 0.3
shoot "$sheet" language-page-test-language-chosen
xdotool key Return
# No help file for the test language: go on without one; then the note on the next start.
sleep 1
xdotool key alt+n
sleep 1
xdotool key Return
sleep 0.5
finish || fail "the first run ended with exit code $?"

# The next start: the program in the test language.
start
shoot "$main" program-in-test-language
xdotool key --clearmodifiers alt+h
sleep 0.5
xdotool key a
about=$(wait_window "^\[About Wendelkast\]$") || fail "the About box does not show the test language's title"
sleep 0.5
shoot "$about" about-box-in-test-language
xdotool windowfocus --sync "$about"
xdotool key Escape
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+o
sleep 0.5
xdotool key l
sleep 0.3
xdotool key 1
box=""
for _ in $(seq 1 50); do
  box=$(xdotool search --onlyvisible --name "^Wendelkast 8.00$" 2>/dev/null | grep -vx "$main" | head -1 || true)
  [ -n "$box" ] && break
  sleep 0.2
done
[ -n "$box" ] || fail "no question for the expert level"
sleep 1
shoot "$box" message-box-in-test-language
xdotool key Escape
sleep 0.5
finish || fail "the second run ended with exit code $?"
echo "language end to end: the test language chosen on the language page showed at the next start ($shots)"
