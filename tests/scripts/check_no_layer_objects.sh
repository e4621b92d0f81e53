#!/usr/bin/env bash
# Fails when a program holds code of a library it must not link: a function or object
# with a strong definition in one of the libraries that the program defines too. The
# windowing layer's tests are built from platform/gui, resources and platform/core alone,
# so nothing of the engine or the application layer may be in them.
#
#   check_no_layer_objects.sh PROGRAM [PROGRAM...] -- LIBRARY [LIBRARY...]
set -uo pipefail
programs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do programs+=("$1"); shift; done
shift || true
[ ${#programs[@]} -gt 0 ] && [ $# -gt 0 ] || { echo "usage: $0 PROGRAM... -- LIBRARY..." >&2; exit 2; }

# Global symbols with a strong definition (code, data, read-only data, zeroed data); weak
# ones are inline functions and templates that any two objects may both define.
strong() { nm --defined-only -g --format=posix "$@" 2>/dev/null | awk '$2 ~ /^[TDRB]$/ {print $1}' | sort -u; }

status=0
for library in "$@"; do
    [ -f "$library" ] || { echo "FAIL: no such library: $library"; status=1; continue; }
done
[ $status -eq 0 ] || exit $status
library_symbols=$(strong "$@")
[ -n "$library_symbols" ] || { echo "FAIL: no symbols read from: $*"; exit 1; }
for program in "${programs[@]}"; do
    common=$(comm -12 <(strong "$program") <(printf '%s\n' "$library_symbols"))
    if [ -n "$common" ]; then
        echo "FAIL: $program holds code of $*:"
        c++filt <<<"$common" | head -20
        status=1
    fi
done
[ $status -eq 0 ] && echo "no code of $* in: ${programs[*]}"
exit $status
