#!/usr/bin/env bash
# The program installed as a user installs it, then started from there: `cmake --install` into
# a temporary prefix puts the two programs in bin/ (and not the developer tool engine-run),
# the help set in share/wendelkast/, the desktop entry, the file types, the icon in each size
# the resources draw it (the same pictures) and both manual pages in their places. The
# installed wendelkast then runs, with a home and XDG folders of its own and no
# WENDELKAST_REGISTRY, (1) on a virtual X server on the sample profile until its plan shows,
# and is ended from its File menu (scripts/start-check.sh, screenshot installed-main-window.png),
# and (2) without a display as `wendelkast /AutoSync` on the sample profile, the expert level
# and AutoSync written to $XDG_CONFIG_HOME/Quillon/registry.db: exit code 1 (entries were
# synchronised) and both trees equal, then 0 on a second run. Exit code 77 (skipped) where
# Xvfb or xdotool is missing.
# Usage: installed_program_check.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"
build="$(cd "$2" && pwd)"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "installed program: $*" >&2; exit 1; }
prefix="$work/prefix"

# The install writes BUILD_DIR/install_manifest.txt; a user's own install's list (the README
# removes an install by it; root's after `sudo cmake --install`) is moved aside and back.
manifest="$build/install_manifest.txt"
[ ! -e "$manifest" ] || mv "$manifest" "$build/install_manifest.kept"
restore_manifest() {
  rm -f "$manifest"
  [ ! -e "$build/install_manifest.kept" ] || mv "$build/install_manifest.kept" "$manifest"
}
trap 'restore_manifest; rm -rf "$work"' EXIT
env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$work/install.txt" 2>&1 ||
  { cat "$work/install.txt" >&2; fail "cmake --install failed"; }
grep -qxF "$prefix/bin/wendelkast" "$manifest" || fail "the install's list does not name bin/wendelkast"
for program in wendelkast migrate-settings; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
done
[ ! -e "$prefix/bin/engine-run" ] || fail "the developer tool engine-run is installed"
for file in share/wendelkast/Kem.html share/wendelkast/Kem.ctx share/wendelkast/help/profiles.html \
            share/applications/wendelkast.desktop share/mime/packages/wendelkast.xml \
            share/man/man1/wendelkast.1 share/man/man1/migrate-settings.1; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
for size in 16 32 48; do
  cmp -s "$src/resources/images/app-$size.png" "$prefix/share/icons/hicolor/${size}x$size/apps/wendelkast.png" ||
    fail "the ${size}x$size icon is not the program's"
done
# A direct install makes the file types known in the prefix's MIME database.
if command -v update-mime-database >/dev/null; then
  grep -q ':application/x-wendelkast-profile:\*\.kem$' "$prefix/share/mime/globs2" ||
    fail "the install did not make *.kem known"
fi

# (1) On a virtual X server: the plan shown, File > Exit.
bash "$src/scripts/start-check.sh" "$build" "$prefix/bin/wendelkast" installed-main-window ||
  fail "the installed program did not start and end on the sample profile"

# (2) Without a display, as cron runs it.
home="$work/home"
mkdir -p "$home"
profile=$(bash "$src/scripts/sample-profile.sh" "$build" "$work/sample")
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u WENDELKAST_REGISTRY HOME="$home" \
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$work/run" \
    timeout 60 "$prefix/bin/wendelkast" "$@" >"$work/run.txt" 2>&1
}
mkdir -m 0700 "$work/run"
rc=0
run /AutoSync "$profile" || rc=$?
[ "$rc" -eq 2 ] || { cat "$work/run.txt" >&2; fail "an unattended run at the normal user level ended with $rc, not 2"; }
grep -q "not allowed in .normal. user level" "$work/run.txt" || { cat "$work/run.txt" >&2; fail "the refusal is not explained"; }
"$build/tools/settings-write/settings-write" "$home/.config/Quillon/registry.db" UserLevel=1 AutoSyncEnable=1
rc=0
run /AutoSync "$profile" || rc=$?
[ "$rc" -eq 1 ] || { cat "$work/run.txt" >&2; fail "the first unattended run ended with $rc, not 1"; }
grep -q "Need to sync entries: 4" "$work/run.txt" || { cat "$work/run.txt" >&2; fail "the log is not on standard error"; }
diff -r "$work/sample/left" "$work/sample/right" >/dev/null || fail "the trees differ after the unattended run"
rc=0
run /AutoSync "$profile" || rc=$?
[ "$rc" -eq 0 ] || { cat "$work/run.txt" >&2; fail "the second unattended run ended with $rc, not 0"; }
echo "installed program: installed in its places, started on the sample with and without a display"
