#!/usr/bin/env bash
# An unattended run of the program against the engine's driver on the same profile: a
# no-change profile (both sides equal and synchronised), `wendelkast /AutoSync PROFILE`
# without a display against `engine-run sync PROFILE`, wall time and peak memory, median of
# alternating runs, warm cache; appends the figures to bench/RESULTS.md.
#   bench/unattended_run.sh BUILD_DIR [--files N] [--runs N] [--work DIR]
# Default: 500,000 files in 5,000 directories per side (small files: the run reads no
# contents, only the trees).
set -euo pipefail
build=$(cd "${1:?usage: bench/unattended_run.sh BUILD_DIR [--files N] [--runs N] [--work DIR]}" && pwd)
shift
files=500000; runs=5; work=""
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift ;;
    --runs) runs=$2; shift ;;
    --work) work=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 64 ;;
  esac
  shift
done
dirs=$(( files / 100 > 0 ? files / 100 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)
tool=$build/tools/engine-run/engine-run
program=$build/wendelkast/wendelkast
settings=$build/tools/settings-write/settings-write
for f in "$tool" "$program" "$settings"; do [ -x "$f" ] || { echo "$f is not built" >&2; exit 1; }; done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=${work:-$(mktemp -d /var/tmp/wk-unattended.XXXXXX)}
mkdir -p "$work"
echo "work directory: $work"
L=$work/left; R=$work/right; prof=$work/bench.kem
if [ ! -d "$L" ]; then
  echo "generating $files files in $dirs directories"
  python3 "$here/make_tree.py" "$L" "$files" "$dirs" 20261211 64
  cp -a "$L" "$R"
fi
if [ ! -f "$prof" ]; then
  "$tool" create "$prof" "$L" "$R" >/dev/null
  "$tool" sync "$prof" --ambiguous=best >/dev/null 2>&1
fi
mkdir -p "$work/home" "$work/config"
"$settings" "$work/config/registry.db" UserLevel=1 AutoSyncEnable=1 AutoSyncOnAmbiguous=1

# measure CMD...: one run, "seconds peak_kb exit".
measure() {
  /usr/bin/time -o "$work/time.out" -f '%e %M %x' "$@" >/dev/null 2>"$work/stderr.out" || true
  tail -1 "$work/time.out"
}
median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
unattended=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_CONFIG_HOME="$work/config"
            WENDELKAST_REGISTRY="$work/config/registry.db" "$program" /AutoSync "$prof")

te=""; me=""; tw=""; mw=""
for ((i = 1; i <= runs; i++)); do
  r=$(measure "$tool" sync "$prof" --ambiguous=best)
  [ "${r##* }" = 0 ] || { echo "engine-run sync ended with ${r##* }" >&2; cat "$work/stderr.out" >&2; exit 1; }
  te+="${r%% *}"$'\n'; r=${r#* }; me+="${r%% *}"$'\n'
  r=$(measure "${unattended[@]}")
  [ "${r##* }" = 0 ] || { echo "wendelkast ended with ${r##* }" >&2; cat "$work/stderr.out" >&2; exit 1; }
  tw+="${r%% *}"$'\n'; r=${r#* }; mw+="${r%% *}"$'\n'
done
te=$(printf '%s' "$te" | median); me=$(printf '%s' "$me" | median)
tw=$(printf '%s' "$tw" | median); mw=$(printf '%s' "$mw" | median)
entries=$(find "$L" "$R" | wc -l)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

report=$(cat <<EOT
### $(date -u +%Y-%m-%d\ %H:%M) UTC: an unattended run of a no-change profile, $files files in $dirs directories per side ($entries entries)
Machine: $(nproc) cores (load $(cut -d' ' -f1-3 /proc/loadavg)), $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), file system $(stat -f -c %T "$work"). Median of $runs alternating runs, warm cache.

| run | seconds | peak RSS (KiB) |
|---|---|---|
| engine-run sync PROFILE | $te | $me |
| wendelkast /AutoSync PROFILE, no display | $tw | $mw |
| ratio (target at most 1.2) | $(ratio "$tw" "$te") | $(ratio "$mw" "$me") |

EOT
)
printf '%s\n' "$report"
printf '\n%s\n' "$report" >> "$here/RESULTS.md"
