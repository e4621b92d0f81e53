#!/usr/bin/env bash
# The no-change rescan side by side with its peers: `engine-run scan` of an unchanged pair
# against `find L R -printf '%s %T@ %p\n'` and `rsync -an --delete L/ R/`, on the same trees
# with a warm cache, in one run. Each round runs every command once, in an order that turns
# from round to round; the ratios are taken within a round (so a busy moment of the machine
# weighs on both sides of a ratio) and reported as medians with their ranges.
#   bench/rescan_compare.sh BUILD_DIR [--files N] [--runs N] [--work DIR] [--before ENGINE_RUN] [--huge-pages] [--record]
# --files: files per side (default 500000, in N/100 directories, sizes up to 4 KiB);
# --before: a second engine-run (an older build) measured in the same rounds;
# --huge-pages: engine-run once more with glibc's huge-page heap (glibc.malloc.hugetlb=1);
# --record: the report is also appended to bench/RESULTS.md.
set -euo pipefail
build=${1:?usage: bench/rescan_compare.sh BUILD_DIR [--files N] [--runs N] [--work DIR] [--before ENGINE_RUN] [--record]}
shift
files=500000; runs=7; work=""; before=""; record=0; huge=0
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift ;;
    --runs) runs=$2; shift ;;
    --work) work=$2; shift ;;
    --before) before=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift ;;
    --record) record=1 ;;
    --huge-pages) huge=1 ;;
    *) echo "unknown option $1" >&2; exit 64 ;;
  esac
  shift
done
here=$(cd "$(dirname "$0")" && pwd)
tool=$(cd "$build" && pwd)/tools/engine-run/engine-run
[ -x "$tool" ] || { echo "engine-run not built in $build" >&2; exit 1; }
[ -z "$before" ] || [ -x "$before" ] || { echo "no engine-run at $before" >&2; exit 1; }
for p in rsync python3; do
  command -v "$p" >/dev/null 2>&1 || { echo "$p is needed (apt-get install $p)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (apt-get install time)" >&2; exit 1; }

dirs=$(( files / 100 > 0 ? files / 100 : 1 ))
work=${work:-/var/tmp/wk-rescan-$files}
mkdir -p "$work"
L=$work/left; R=$work/right
if [ ! -d "$R" ]; then
  echo "generating $files files in $dirs directories per side" >&2
  rm -rf "$L" "$R"
  python3 "$here/make_tree.py" "$L" "$files" "$dirs" 20261210 4096
  cp -a "$L" "$R"
fi
prof=$work/rescan.kem
if [ ! -f "$prof" ]; then
  "$tool" create "$prof" "$L" "$R" >/dev/null
  "$tool" sync "$prof" --ambiguous=best >/dev/null
fi
entries=$(find "$L" "$R" | wc -l)

# One command's wall seconds and peak resident KiB.
measure() {
  /usr/bin/time -o "$work/time.out" -f '%e %M' "$@" >/dev/null 2>&1 || true
  tail -1 "$work/time.out"
}
names=(engine find rsync)
[ -z "$before" ] || names+=(before)
[ $huge = 0 ] || names+=(huge)
run() {
  case $1 in
    engine) measure env GLIBC_TUNABLES=glibc.malloc.hugetlb=0 "$tool" scan "$prof" ;;
    huge) measure env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$tool" scan "$prof" ;;
    before) measure "$before" scan "$prof" ;;
    find) measure find "$L" "$R" -printf '%s %T@ %p\n' ;;
    rsync) measure rsync -an --delete "$L/" "$R/" ;;
  esac
}
# Warm the cache and the profile's pages once.
for n in "${names[@]}"; do run "$n" >/dev/null; done

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A T M
ratios_find=""; ratios_rsync=""; ratios_before=""; ratios_huge=""
for ((i = 0; i < runs; i++)); do
  declare -A now=()
  k=${#names[@]}
  for ((j = 0; j < k; j++)); do
    n=${names[$(( (i + j) % k ))]}
    r=$(run "$n")
    now[$n]=${r% *}
    T[$n]+="${r% *}"$'\n'; M[$n]+="${r#* }"$'\n'
  done
  ratios_find+=$(awk -v a="${now[engine]}" -v b="${now[find]}" 'BEGIN{printf "%.3f", a/b}')$'\n'
  ratios_rsync+=$(awk -v a="${now[engine]}" -v b="${now[rsync]}" 'BEGIN{printf "%.3f", a/b}')$'\n'
  [ -z "$before" ] || ratios_before+=$(awk -v a="${now[engine]}" -v b="${now[before]}" 'BEGIN{printf "%.3f", a/b}')$'\n'
  [ $huge = 0 ] || ratios_huge+=$(awk -v a="${now[huge]}" -v b="${now[engine]}" 'BEGIN{printf "%.3f", a/b}')$'\n'
  unset now
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

# "median (min - max)" of a column of numbers.
summary() { sort -g | awk '{a[NR]=$1} END {m = (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "%.2f (%.2f - %.2f)", m, a[1], a[NR]}'; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
per_entry() { awk -v m="$1" -v e="$entries" 'BEGIN{printf "%.0f", m*1024/e}'; }

report=$(
  echo "### $(date -u '+%Y-%m-%d %H:%M') UTC: no-change rescan, $files files in $dirs directories per side ($entries entries)"
  echo "Machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(stat -f -c %T "$work"); load average $load_start at the start, $load_end at the end; $runs rounds."
  echo
  echo "| command | seconds, median (range) | peak RSS KiB (median) | bytes per entry |"
  echo "|---|---|---|---|"
  for n in "${names[@]}"; do
    label=$n
    case $n in
      engine) label="engine-run scan" ;;
      before) label="engine-run scan, before" ;;
      huge) label="engine-run scan, huge-page heap" ;;
      find) label="find -printf" ;;
      rsync) label="rsync -an --delete" ;;
    esac
    mm=$(printf '%s' "${M[$n]}" | median)
    echo "| $label | $(printf '%s' "${T[$n]}" | summary) | $mm | $(per_entry "$mm") |"
  done
  echo
  echo "| ratio within a round | median (range) | target |"
  echo "|---|---|---|"
  echo "| engine / find | $(printf '%s' "$ratios_find" | summary) | 0.5 |"
  echo "| engine / rsync | $(printf '%s' "$ratios_rsync" | summary) | 0.4 |"
  [ -z "$before" ] || echo "| engine / before | $(printf '%s' "$ratios_before" | summary) | |"
  [ $huge = 0 ] || echo "| huge-page heap / engine | $(printf '%s' "$ratios_huge" | summary) | |"
)
printf '%s\n\n' "$report"
[ $record = 0 ] || printf '%s\n\n' "$report" >> "$here/RESULTS.md"
