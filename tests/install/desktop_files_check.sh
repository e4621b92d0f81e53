#!/usr/bin/env bash
# The files that make the program a desktop program, as the desktop's own tools read them:
# the desktop entry passes desktop-file-validate and names the program, its icon and the two
# file types; the shared MIME database made from the package file alone maps *.kem and *.rvo
# to those types; both manual pages format without any warning (groff -ww: every kind) and
# have the sections a user looks for. Exit code 77 (skipped) where one of the tools is missing.
# Usage: desktop_files_check.sh SOURCE_DIR
set -euo pipefail
src="$1"
for tool in desktop-file-validate update-mime-database groff; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped (bash scripts/install-deps.sh)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "desktop files: $*" >&2; exit 1; }

entry="$src/dist/wendelkast.desktop"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refused the entry: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
for line in "Exec=wendelkast %f" "Icon=wendelkast" \
            "MimeType=application/x-wendelkast-profile;application/x-wendelkast-project;"; do
  grep -qxF "$line" "$entry" || fail "the entry lacks: $line"
done

mkdir -p "$work/mime/packages"
cp "$src/dist/wendelkast.xml" "$work/mime/packages/"
out=$(XDG_DATA_DIRS="$work" XDG_DATA_HOME="$work" update-mime-database "$work/mime" 2>&1) || fail "update-mime-database: $out"
[ -z "$out" ] || fail "update-mime-database: $out"
grep -q ':application/x-wendelkast-profile:\*\.kem$' "$work/mime/globs2" || fail "*.kem is not a profile"
grep -q ':application/x-wendelkast-project:\*\.rvo$' "$work/mime/globs2" || fail "*.rvo is not a project"

for page in wendelkast migrate-settings; do
  file="$src/dist/man/$page.1"
  out=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$file" 2>&1) || fail "groff failed on $page.1: $out"
  [ -z "$out" ] || fail "groff warns on $page.1: $out"
  text=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$file" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" ENVIRONMENT FILES; do
    grep -qx "$section" <<<"$text" || fail "$page.1 has no section $section"
  done
  grep -q 'Quillon/registry.db' <<<"$text" || fail "$page.1 does not name the settings store"
done
echo "desktop files: the entry, the file types and the manual pages are valid"
