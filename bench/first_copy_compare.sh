#!/usr/bin/env bash
# The first synchronisation of many small files into an empty side, side by side with
# `cp -a` in one run: each round copies the same source once with `engine-run sync` (the
# profile made beforehand, outside the time) and once with `cp -a`, each followed by
# `sync -f` on its target (the engine ends with syncfs), in an order that turns from round
# to round; the ratio is taken within a round and reported as a median with its range.
#   bench/first_copy_compare.sh BUILD_DIR [--files N] [--runs N] [--work DIR] [--before ENGINE_RUN] [--record]
# --files: small files (default 50000, 1 to 16 KiB, in N/100 directories);
# --before: a second engine-run (an older build) measured in the same rounds;
# --record: the report is also appended to bench/RESULTS.md.
set -euo pipefail
build=${1:?usage: bench/first_copy_compare.sh BUILD_DIR [--files N] [--runs N] [--work DIR] [--before ENGINE_RUN] [--record]}
shift
files=50000; runs=7; work=""; before=""; record=0
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift ;;
    --runs) runs=$2; shift ;;
    --work) work=$2; shift ;;
    --before) before=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift ;;
    --record) record=1 ;;
    *) echo "unknown option $1" >&2; exit 64 ;;
  esac
  shift
done
here=$(cd "$(dirname "$0")" && pwd)
tool=$(cd "$build" && pwd)/tools/engine-run/engine-run
[ -x "$tool" ] || { echo "engine-run not built in $build" >&2; exit 1; }
[ -z "$before" ] || [ -x "$before" ] || { echo "no engine-run at $before" >&2; exit 1; }

dirs=$(( files / 100 > 0 ? files / 100 : 1 ))
work=${work:-/var/tmp/wk-first-copy-$files}
mkdir -p "$work"
S=$work/source
[ -d "$S" ] || python3 "$here/make_tree.py" "$S" "$files" "$dirs" 7 16384 1024
bytes=$(du -s --apparent-size -B1 "$S" | cut -f1)

# Seconds of one first synchronisation by ENGINE_RUN into a fresh target, with sync -f.
engine_copy() {
  local run=$1 dst=$work/engine-target prof=$work/first.kem
  rm -rf "$dst" "$prof"; mkdir -p "$dst"; sync -f "$work"
  "$run" create "$prof" "$S" "$dst" >/dev/null
  local s e
  s=$(date +%s.%N)
  "$run" sync "$prof" --ambiguous=best >/dev/null
  sync -f "$dst"
  e=$(date +%s.%N)
  [ "$(find "$dst" -type f | wc -l)" = "$files" ] || { echo "engine-run copied an incomplete tree" >&2; exit 1; }
  awk -v a="$s" -v b="$e" 'BEGIN{print b-a}'
}
cp_copy() {
  local dst=$work/cp-target
  rm -rf "$dst"; sync -f "$work"
  local s e
  s=$(date +%s.%N)
  cp -a "$S" "$dst"
  sync -f "$dst"
  e=$(date +%s.%N)
  awk -v a="$s" -v b="$e" 'BEGIN{print b-a}'
}
names=(engine cp)
[ -z "$before" ] || names+=(before)
run() {
  case $1 in
    engine) engine_copy "$tool" ;;
    before) engine_copy "$before" ;;
    cp) cp_copy ;;
  esac
}
for n in "${names[@]}"; do run "$n" >/dev/null; done  # the source in the cache

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A T
ratios_cp=""; ratios_before=""
for ((i = 0; i < runs; i++)); do
  declare -A now=()
  k=${#names[@]}
  for ((j = 0; j < k; j++)); do
    n=${names[$(( (i + j) % k ))]}
    now[$n]=$(run "$n")
    T[$n]+="${now[$n]}"$'\n'
  done
  ratios_cp+=$(awk -v a="${now[engine]}" -v b="${now[cp]}" 'BEGIN{printf "%.3f", a/b}')$'\n'
  [ -z "$before" ] || ratios_before+=$(awk -v a="${now[engine]}" -v b="${now[before]}" 'BEGIN{printf "%.3f", a/b}')$'\n'
  unset now
done
load_end=$(cut -d' ' -f1-3 /proc/loadavg)
rm -rf "$work/engine-target" "$work/cp-target" "$work/first.kem"

summary() { sort -g | awk '{a[NR]=$1} END {m = (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2; printf "%.2f (%.2f - %.2f)", m, a[1], a[NR]}'; }
report=$(
  echo "### $(date -u '+%Y-%m-%d %H:%M') UTC: first synchronisation of $files files of 1 to 16 KiB in $dirs directories ($bytes bytes) into an empty side"
  echo "Machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(stat -f -c %T "$work"); load average $load_start at the start, $load_end at the end; $runs rounds, each copy followed by sync -f."
  echo
  echo "| command | seconds, median (range) |"
  echo "|---|---|"
  for n in "${names[@]}"; do
    label=$n
    case $n in
      engine) label="engine-run sync" ;;
      before) label="engine-run sync, before" ;;
      cp) label="cp -a" ;;
    esac
    echo "| $label | $(printf '%s' "${T[$n]}" | summary) |"
  done
  echo
  echo "| ratio within a round | median (range) | target |"
  echo "|---|---|---|"
  echo "| engine / cp | $(printf '%s' "$ratios_cp" | summary) | 1.0 |"
  [ -z "$before" ] || echo "| engine / before | $(printf '%s' "$ratios_before" | summary) | |"
)
printf '%s\n\n' "$report"
[ $record = 0 ] || printf '%s\n\n' "$report" >> "$here/RESULTS.md"
