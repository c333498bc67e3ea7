#!/usr/bin/env bash
# Runs a window-test program on a virtual X server of its own, so that no other
# program's windows take its input focus or move its windows, whatever else
# runs beside it:  tests/own-display.sh build/tests/tolv_app_tests [gtest options]
# The server picks a free display number itself (-displayfd), so programs
# started side by side never race for one, and it ends with its last client
# (-terminate), so a program killed from outside leaves no server behind.
# The screen is wider than the main window with every toolbar item, so that
# the window's place on it can be checked.
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/tolv-display-XXXXXX")
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -terminate 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
if ! read -r -t 60 number <"$work/display"; then
  echo "own-display.sh: the virtual X server did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
