#!/usr/bin/env bash
# Starts the program's main job on a sample: two sample trees that differ and a profile over
# them are made anew in BUILD_DIR/sample (scripts/sample-profile.sh), with a settings store of
# their own there (expert user level, AutoSync enabled), so the user's own settings are never
# touched. With a display the windowed program opens the profile, scans it and shows its plan.
# Without one (no DISPLAY and no WAYLAND_DISPLAY) the same profile runs unattended with the
# program's own command line, `wendelkast /AutoSync PROFILE`: its log, the trees afterwards
# and its exit code are printed, then a second run that finds nothing left to do.
# Usage: scripts/start.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
here="$(cd "$(dirname "$0")" && pwd)"
program="$build/wendelkast/wendelkast"
settings_tool="$build/tools/settings-write/settings-write"
for file in "$program" "$settings_tool"; do
  [ -x "$file" ] || { echo "not built: $file (cmake --build $build)" >&2; exit 2; }
done
sample="$build/sample"
profile=$(bash "$here/sample-profile.sh" "$build" "$sample")
export WENDELKAST_REGISTRY
WENDELKAST_REGISTRY="$(cd "$sample" && pwd)/registry.db"
"$settings_tool" "$WENDELKAST_REGISTRY" UserLevel=1 AutoSyncEnable=1

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting wendelkast on $profile (settings: $WENDELKAST_REGISTRY)"
  exec "$program" "$profile"
fi

# The meaning of an exit code, as the program's usage text gives it.
meaning() {
  case "$1" in
    0) echo "only information was logged: nothing needed doing" ;;
    1) echo "a warning: entries were found to synchronise" ;;
    2) echo "an error: a failed or cancelled run, or a refused start" ;;
    *) echo "ended abnormally" ;;
  esac
}
# One unattended run: its log lines come on standard error.
run() {
  local rc out
  echo "\$ wendelkast /AutoSync $profile"
  out=$("$program" /AutoSync "$profile" 2>&1) && rc=0 || rc=$?
  printf '%s\n' "$out" | sed 's/^/    /'
  echo "exit code $rc: $(meaning "$rc")"
  return "$rc"
}
echo "No display (DISPLAY and WAYLAND_DISPLAY are unset), so no window can be shown: the sample"
echo "profile runs unattended instead, with the settings in $WENDELKAST_REGISTRY."
echo
echo "== the two sample trees before the run"
(cd "$sample" && find left right | sort | sed 's/^/    /')
echo
echo "== the unattended run"
first=0
run || first=$?
echo
echo "== the two trees after the run"
(cd "$sample" && find left right | sort | sed 's/^/    /')
if diff -r "$sample/left" "$sample/right" >/dev/null; then
  echo "outcome: both trees are equal"
else
  echo "outcome: the trees still differ"
  first=2
fi
echo
echo "== a second run finds nothing left to do"
second=0
run || second=$?
# Exit codes 0 and 1 are what the sample gives when it works (1: the first run found entries
# to synchronise, which it logs as a warning).
[ "$first" -le 1 ] && [ "$second" -eq 0 ] || exit 2
