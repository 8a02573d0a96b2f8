#!/usr/bin/env bash
# Installs what is missing, builds the desktop program and starts it. Without a display it runs
# the program under a virtual one and saves a screenshot of the main window instead.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target brindlet

app=build/release/src/app/brindlet
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$app" "$@"
fi

shot=build/release/brindlet-screenshot.png
echo "No display found: starting Brindlet under xvfb-run and saving a screenshot to $shot"
BRINDLET_DATA_DIR=${BRINDLET_DATA_DIR:-$PWD/build/release/demo-data} \
xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
  "$1" & pid=$!
  sleep 4
  import -window root "$2"
  kill $pid
' _ "$app" "$shot"
echo "Screenshot saved: $shot"
