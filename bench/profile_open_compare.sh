#!/usr/bin/env bash
# Opening a large profile whose column widths are still to measure, as the program does
# (bench/profile_open_bench, offscreen), several times, beside the targets: the plan painted
# within 2 s of the profile's load, and no stall of the window's event loop over 100 ms from
# then on. With --before, an older build of the same bench opens it in the same rounds,
# the order turning from round to round.
#   bench/profile_open_compare.sh BUILD_DIR PROFILE [--runs N] [--before BENCH] [--record]
# The profile is made with engine-run (create, then sync), which leaves every width to measure.
set -euo pipefail
build=${1:?usage: bench/profile_open_compare.sh BUILD_DIR PROFILE [--runs N] [--before BENCH] [--record]}
profile=${2:?usage: bench/profile_open_compare.sh BUILD_DIR PROFILE [--runs N] [--before BENCH] [--record]}
shift 2
runs=5; before=""; record=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift ;;
    --before) before=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift ;;
    --record) record=1 ;;
    *) echo "unknown option $1" >&2; exit 64 ;;
  esac
  shift
done
here=$(cd "$(dirname "$0")" && pwd)
bench=$(cd "$build" && pwd)/bench/profile_open_bench
[ -x "$bench" ] || { echo "profile_open_bench not built in $build" >&2; exit 1; }
[ -z "$before" ] || [ -x "$before" ] || { echo "no bench at $before" >&2; exit 1; }
work=$(mktemp -d /var/tmp/wk-open.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

names=(after)
[ -z "$before" ] || names+=(before)
declare -A out
# One opening; a fresh settings store each time (no remembered window or widths).
run() {
  local exe=$bench
  [ "$1" = before ] && exe=$before
  rm -f "$work"/registry.db*
  WENDELKAST_REGISTRY=$work/registry.db timeout 600 "$exe" "$profile" 2>/dev/null | grep '^load_s=' || echo "failed"
}
field() { sed -n "s/.*$2=\([0-9.]*\).*/\1/p" <<<"$1"; }
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for ((i = 0; i < runs; i++)); do
  k=${#names[@]}
  for ((j = 0; j < k; j++)); do
    n=${names[$(( (i + j) % k ))]}
    line=$(run "$n")
    echo "$n: $line" >&2
    out[$n]+="$line"$'\n'
  done
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

summary() { sort -g | awk '{a[NR]=$1} END {m = (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "%.2f (%.2f - %.2f)", m, a[1], a[NR]}'; }
column() { while read -r line; do [ -n "$line" ] && field "$line" "$2"; done <<<"${out[$1]}"; }
entries=$(( $(stat -c %s "$profile") ))
report=$(
  echo "### $(date -u '+%Y-%m-%d %H:%M') UTC: opening $(basename "$profile") ($entries bytes) with its column widths to measure"
  echo "Machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load average $load_start at the start, $load_end at the end; $runs openings each, offscreen. Seconds after the profile's load (the scan's start)."
  echo
  echo "| build | load (s from start) | plan painted (s) | name widths final (s) | longest stall after the paint (ms) |"
  echo "|---|---|---|---|---|"
  for n in "${names[@]}"; do
    echo "| $n | $(column "$n" load_s | summary) | $(column "$n" painted_s | summary) | $(column "$n" widths_s | summary) | $(column "$n" stall_ms | summary) |"
  done
  echo "| target | | 2 | | 100 |"
)
printf '%s\n\n' "$report"
[ $record = 0 ] || printf '%s\n\n' "$report" >> "$here/RESULTS.md"
