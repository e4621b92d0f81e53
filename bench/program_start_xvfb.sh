#!/usr/bin/env bash
# The real program as a user starts it on a large profile: on a virtual X server (Xvfb,
# Qt's X platform) `wendelkast PROFILE` opens a no-change profile of FILES files a side,
# loads and scans it and shows its plan. The script takes the moments from the program's own
# log file (written through the preferences, in a settings store of the bench's own): the
# load's start, the scan's end. At the scan's end it presses Ctrl+L (the Quickstart dialog):
# the dialog's window appearing is the moment the program has painted its plan and answers
# input. Then the dialog is closed, the program ended with SIGTERM, and its peak resident
# memory (GNU time) is set against `engine-run scan PROFILE` on the same profile. Median of
# RUNS runs, warm cache; the figures and the machine's load are appended to bench/RESULTS.md.
#   bench/program_start_xvfb.sh BUILD_DIR [--files N] [--runs N] [--work DIR] [--no-record]
# Default: 1,000,000 files in 10,000 directories a side (small files: only the trees are read).
set -euo pipefail
virtual_display="$(cd "$(dirname "${BASH_SOURCE[0]}")/../scripts" && pwd)/on-virtual-display.sh"
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--inside" ]; then
  shift
  # One start on the X server: "load_s scan_s answer_s peak_kb" on standard output.
  program=$1 prof=$2 settings=$3 work=$4
  rm -f "$work"/registry.db* "$work/run.log"
  "$settings" "$work/registry.db" UserLevel=1 LogFileEnable=1 LogFileLimit=0 --text LogFilePath="$work/run.log"
  # The log's times are local wall-clock times with milliseconds.
  seconds_of() { awk '{ split($2, t, ":"); printf "%.6f\n", t[1] * 3600 + t[2] * 60 + t[3] }'; }
  now() { date +%H:%M:%S.%N | awk '{ split($1, t, ":"); printf "%.6f\n", t[1] * 3600 + t[2] * 60 + t[3] }'; }
  t0=$(now)
  WENDELKAST_REGISTRY="$work/registry.db" QT_QPA_PLATFORM=xcb \
    /usr/bin/time -o "$work/time.out" -f '%M' "$program" "$prof" >"$work/out.txt" 2>&1 &
  timer=$!
  scanned=""
  for _ in $(seq 1 30000); do
    scanned=$(grep -m1 '"'"$prof"'", Scan: equal' "$work/run.log" 2>/dev/null || true)
    [ -n "$scanned" ] && break
    kill -0 "$timer" 2>/dev/null || break
    sleep 0.01
  done
  [ -n "$scanned" ] || { echo "no scan's end in the log" >&2; cat "$work/out.txt" >&2; exit 1; }
  before=$(xdotool search --onlyvisible --name 'Wendelkast' 2>/dev/null | sort | tr '\n' ' ')
  main=$(xdotool search --onlyvisible --name '^Wendelkast' 2>/dev/null | head -1)
  xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+l
  dialog=""
  for _ in $(seq 1 30000); do
    for id in $(xdotool search --onlyvisible --name 'Wendelkast' 2>/dev/null); do
      [[ " $before " == *" $id "* ]] || dialog=$id
    done
    [ -n "$dialog" ] && break
    sleep 0.005
  done
  answered=$(now)
  [ -n "$dialog" ] || { echo "no Quickstart dialog" >&2; exit 1; }
  load=$(grep -m1 'Load synchronization profile' "$work/run.log" | cut -c3- | seconds_of)
  scan=$(printf '%s\n' "$scanned" | cut -c3- | seconds_of)
  xdotool windowfocus --sync "$dialog" key Escape
  sleep 0.5
  kill -TERM "$(pgrep -P "$timer")" 2>/dev/null || true
  wait "$timer" || true
  awk -v t0="$t0" -v l="$load" -v s="$scan" -v a="$answered" -v m="$(tail -1 "$work/time.out")" \
    'BEGIN { printf "%.3f %.3f %.3f %d\n", l - t0, s - l, a - s, m }'
  exit 0
fi

build=$(cd "${1:?usage: bench/program_start_xvfb.sh BUILD_DIR [--files N] [--runs N] [--work DIR] [--no-record]}" && pwd)
shift
files=1000000; runs=3; work=""; record=1
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift ;;
    --runs) runs=$2; shift ;;
    --work) work=$2; shift ;;
    --no-record) record=0 ;;
    *) echo "unknown option $1" >&2; exit 64 ;;
  esac
  shift
done
dirs=$(( files / 100 > 0 ? files / 100 : 1 ))
tool=$build/tools/engine-run/engine-run
program=$build/wendelkast/wendelkast
settings=$build/tools/settings-write/settings-write
for f in "$tool" "$program" "$settings"; do [ -x "$f" ] || { echo "$f is not built" >&2; exit 1; }; done
for t in /usr/bin/time Xvfb xdotool; do
  command -v "$t" >/dev/null || { echo "$t is missing (bash scripts/install-deps.sh; Debian package time)" >&2; exit 1; }
done

work=${work:-$(mktemp -d /var/tmp/wk-start.XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
echo "work directory: $work"
L=$work/left; R=$work/right; prof=$work/bench.kem
if [ ! -d "$L" ]; then
  echo "generating $files files in $dirs directories"
  python3 "$here/make_tree.py" "$L" "$files" "$dirs" 20261212 64
  cp -a "$L" "$R"
fi
if [ ! -f "$prof" ]; then
  "$tool" create "$prof" "$L" "$R" >/dev/null
  "$tool" sync "$prof" --ambiguous=best >/dev/null 2>&1
fi

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
column() { awk -v c="$1" '{ print $c }' | median; }
loads=""; engine=""; engine_kb=""; program_runs=""
for ((i = 1; i <= runs; i++)); do
  loads+="$(cut -d' ' -f1 /proc/loadavg)"$'\n'
  /usr/bin/time -o "$work/engine.out" -f '%e %M' "$tool" scan "$prof" >/dev/null 2>&1 || true
  engine+="$(cut -d' ' -f1 "$work/engine.out")"$'\n'
  engine_kb+="$(cut -d' ' -f2 "$work/engine.out")"$'\n'
  line=$(bash "$virtual_display" bash "$0" --inside "$program" "$prof" "$settings" "$work")
  echo "run $i: load_s scan_s answer_s peak_kb = $line"
  program_runs+="$line"$'\n'
done
load_s=$(printf '%s' "$program_runs" | column 1)
scan_s=$(printf '%s' "$program_runs" | column 2)
answer_s=$(printf '%s' "$program_runs" | column 3)
peak_kb=$(printf '%s' "$program_runs" | column 4)
engine_s=$(printf '%s' "$engine" | median)
engine_kb=$(printf '%s' "$engine_kb" | median)
entries=$(find "$L" "$R" | wc -l)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

report=$(cat <<EOT
### $(date -u +%Y-%m-%d\ %H:%M) UTC: the real program started under Xvfb on a no-change profile, $files files in $dirs directories a side ($entries entries)
Machine: $(nproc) cores (load average at the runs' starts: $(printf '%s' "$loads" | tr '\n' ' ')), $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), file system $(stat -f -c %T "$work"). Median of $runs runs, warm cache. Times from the program's log file and the Quickstart dialog's window (Ctrl+L pressed at the scan's end).

| step | seconds |
|---|---|
| start to the profile's load | $load_s |
| load and scan (the log's load line to its scan counts) | $scan_s |
| scan's end to the plan painted and input answered (target under 2 s) | $answer_s |
| engine-run scan PROFILE, whole | $engine_s |

| program | peak RSS (KiB) |
|---|---|
| engine-run scan PROFILE | $engine_kb |
| wendelkast PROFILE, plan open | $peak_kb |
| ratio (target at most 1.5) | $(ratio "$peak_kb" "$engine_kb") |

EOT
)
printf '%s\n' "$report"
[ "$record" = 0 ] || printf '\n%s\n' "$report" >> "$here/RESULTS.md"
