#!/usr/bin/env bash
# Makes two small sample trees that differ and a profile over them, for starting the
# program on something to look at. Usage: scripts/sample-profile.sh BUILD_DIR FOLDER
# Prints the profile's path. An existing FOLDER is made anew.
set -euo pipefail
build=${1:?build folder}
folder=${2:?sample folder}
tool="$build/tools/engine-run/engine-run"
[ -x "$tool" ] || { echo "the engine driver is not built: $tool" >&2; exit 2; }
rm -rf "$folder"
mkdir -p "$folder/left/docs" "$folder/left/photos" "$folder/right/docs"
echo "first draft" > "$folder/left/docs/notes.txt"
echo "holiday" > "$folder/left/photos/beach.jpg"
echo "budget" > "$folder/right/docs/budget.ods"
echo "shared" > "$folder/left/readme.txt"
cp -p "$folder/left/readme.txt" "$folder/right/readme.txt"
"$tool" create "$folder/sample.kem" "$folder/left" "$folder/right" >/dev/null
echo "$folder/sample.kem"
