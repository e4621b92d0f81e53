#!/usr/bin/env bash
# README command (a) where there is no display: scripts/start.sh runs the sample profile
# unattended with `wendelkast /AutoSync` and prints its log, the outcome and the exit codes
# (1 for the first run, which synchronised, 0 for the second), ending with 0 itself. Its
# settings are the sample's own store in BUILD_DIR/sample: a user's store (here a home and
# XDG_CONFIG_HOME of the test's) is neither made nor read.
# Usage: start_without_display_check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1" build="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "start without a display: $*" >&2; cat "$work/out.txt" >&2; exit 1; }
mkdir -p "$work/home"
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u WENDELKAST_REGISTRY HOME="$work/home" \
  XDG_CONFIG_HOME="$work/home/.config" timeout 120 bash "$src/scripts/start.sh" "$build" >"$work/out.txt" 2>&1 ||
  rc=$?
[ "$rc" -eq 0 ] || fail "scripts/start.sh ended with $rc"
for line in "exit code 1: a warning: entries were found to synchronise" "outcome: both trees are equal" \
            "exit code 0: only information was logged: nothing needed doing"; do
  grep -qxF "$line" "$work/out.txt" || fail "no line: $line"
done
grep -q "Need to sync entries: 4" "$work/out.txt" || fail "the run's log is not printed"
[ -s "$build/sample/registry.db" ] || fail "the sample's own settings store was not used"
[ ! -e "$work/home/.config/Quillon" ] || fail "the user's settings folder was touched"
echo "start without a display: the sample ran unattended twice (exit codes 1 and 0), trees equal"
