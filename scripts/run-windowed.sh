#!/usr/bin/env bash
# Runs a command against a private virtual X display with Mesa's software OpenGL, as the
# windowed tests need: run-windowed.sh PROGRAM [ARGS...]. Sound goes to OpenAL Soft's null
# output unless ALSOFT_DRIVERS says otherwise (ALSOFT_DRIVERS=wave records it to a file).
#
# Each run starts its own Xvfb and lets it choose a free display number (-displayfd), so
# tests running side by side never race for one, as two "xvfb-run -a" can.
set -euo pipefail

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT
display=""
read -r -t 20 -u "$fd" display || true
if [ -z "$display" ]; then
  echo "run-windowed.sh: Xvfb did not start (is the xvfb package installed?)" >&2
  exit 1
fi

export DISPLAY=":$display"
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# Under the sanitizers, D-Bus and Mesa's driver (unloaded by then, so unnamed in the report)
# keep a little memory to the end of the process; our own code's leaks are checked by every
# headless test, so a windowed run does not check for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$@"
