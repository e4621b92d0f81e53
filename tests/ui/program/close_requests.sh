#!/usr/bin/env bash
# The real program on a virtual X server (Xvfb, no window manager) gets close requests as a
# window manager sends them (WM_DELETE_WINDOW, tests/ui/helpers/close_request.cpp) while one of
# its dialogs waits for an answer:
#   1. while the opening scan's question about a missing root is open: the program keeps its
#      window and the question, which comes to the front; answered Abort, a close request then
#      ends the program, with exit code 2 (the scan's error);
#   2. twice while the save question of the first request is open: the question stays and comes
#      to the front; Yes saves the profile and the program ends by itself (exit code 1: the
#      scan's warning that the plan has work to do);
#   3. File > Exit, then the close box while the save question is open: the same; No keeps the
#      file as it was.
# Each case saves a screenshot of the screen after the refused request into SHOTS.
# Exit code 0 when every case held, 1 otherwise, 77 (skipped) without Xvfb or xdotool.
# Usage: close_requests.sh WENDELKAST ENGINE_RUN CLOSE_REQUEST SCREEN_GRAB SHOTS
set -uo pipefail
virtual_display="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../scripts" && pwd)/on-virtual-display.sh"
if [ "${1:-}" != "--inside" ]; then
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "close_requests: $tool is missing, skipped"; exit 77; }
  done
  exec bash "$virtual_display" bash "$0" --inside "$@"
fi
shift
program=$1 engine_run=$2 close_request=$3 screen_grab=$4 shots=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb LANG=C.UTF-8
mkdir -p "$shots"
failed=0
fail() { echo "close_requests: $case_name: $*"; failed=1; }

# The visible window whose title is exactly $1 (empty when none shows within about 20 s).
window_named() {
  local id=""
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "$id"
}

# Two trees that differ and a profile over them, the program started on it with settings of
# its own.
start() {
  case_name=$1
  local dir="$work/$case_name"
  mkdir -p "$dir/left/docs" "$dir/right"
  echo "first draft" >"$dir/left/docs/notes.txt"
  echo "shared" >"$dir/left/readme.txt"
  cp -p "$dir/left/readme.txt" "$dir/right/readme.txt"
  "$engine_run" create "$dir/p.kem" "$dir/left" "$dir/right" >/dev/null || { fail "no profile made"; return 1; }
  profile="$dir/p.kem"
  [ "${2:-}" = missing-root ] && rm -rf "$dir/right"
  export WENDELKAST_REGISTRY="$dir/registry.db" XDG_RUNTIME_DIR="$dir/run"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  "$program" "$profile" >"$dir/out.txt" 2>&1 &
  pid=$!
  main=$(window_named "Wendelkast 8.00")
  [ -n "$main" ] || { fail "no main window"; cat "$dir/out.txt"; return 1; }
}

# The program is still running, its main window still shows, the window $1 still shows and
# has the focus.
expect_refused() {
  sleep 1
  kill -0 "$pid" 2>/dev/null || { fail "the program ended (exit code $(wait "$pid"; echo $?))"; return; }
  xdotool search --onlyvisible --name "^Wendelkast 8.00\$" >/dev/null 2>&1 || fail "the main window went"
  local shown
  shown=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
  [ -n "$shown" ] || { fail "the window '$1' went unanswered"; return; }
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$shown" ] || fail "the window '$1' is not in front"
  "$screen_grab" "$shots/$case_name.png" || fail "no screenshot"
}

# Waits for the program's end and checks its exit code.
expect_end() {
  local rc=""
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      rc=$?
      break
    fi
    sleep 0.2
  done
  if [ -z "$rc" ]; then
    fail "the program did not end"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  elif [ "$rc" -ne "$1" ]; then
    fail "exit code $rc, expected $1"
  fi
}

# Waits until the opening scan's dialog has come and gone (a quick scan may show it too briefly
# to be seen: after 3 s without it the scan counts as done).
scan_done() {
  local seen=0 i
  for i in $(seq 1 100); do
    if xdotool search --onlyvisible --name "^Scan directories - p.kem\$" >/dev/null 2>&1; then
      seen=1
    elif [ $seen -eq 1 ] || [ "$i" -gt 15 ]; then
      break
    fi
    sleep 0.2
  done
  sleep 0.5
}

answer() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key "$2"
}

question="Wendelkast 8.00 - Save synchronization profile"

# 1. A close request while the opening scan asks about the missing root.
if start closing-during-the-scans-question missing-root; then
  box=$(window_named "Binary File Comparison - p.kem")
  if [ -z "$box" ]; then
    fail "the scan asked nothing"
  else
    "$close_request" "$main"
    expect_refused "Binary File Comparison - p.kem"
    answer "$box" alt+a
    sleep 1
    "$close_request" "$main"
    # The profile may ask to be saved first: No.
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      save=$(xdotool search --onlyvisible --name "^$question\$" 2>/dev/null | head -1 || true)
      if [ -n "$save" ]; then
        answer "$save" alt+n
        break
      fi
      sleep 0.2
    done
    expect_end 2
  fi
fi

# 2. Two close requests, the second while the first one's question is open; Yes saves.
if start closing-twice; then
  scan_done
  cp -p "$profile" "$work/before.kem"
  "$close_request" "$main"
  save=$(window_named "$question")
  if [ -z "$save" ]; then
    fail "no save question"
  else
    "$close_request" "$main"
    expect_refused "$question"
    answer "$save" alt+y
    expect_end 1
    cmp -s "$profile" "$work/before.kem" && fail "the profile was not saved"
  fi
fi

# 3. File > Exit, then the close box while its question is open; No keeps the file.
if start exit-then-close-box; then
  scan_done
  cp -p "$profile" "$work/before.kem"
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key x
  save=$(window_named "$question")
  if [ -z "$save" ]; then
    fail "no save question"
  else
    "$close_request" "$main"
    expect_refused "$question"
    answer "$save" alt+n
    expect_end 1
    cmp -s "$profile" "$work/before.kem" || fail "the profile changed although No was answered"
  fi
fi

[ $failed -eq 0 ] && echo "close_requests: every close request while a dialog waited was refused"
exit $failed
