#!/usr/bin/env bash
# `make run`: the game in its window. On a machine with no display (a server, a container)
# there is no window to open, so it plays the headless tour of the shipped scenes instead.
set -euo pipefail
bin=${1:-build/slammed}
here=$(cd "$(dirname "$0")" && pwd)
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
echo "slammed: no display here; playing the headless tour (run it yourself: $bin --headless)"
exec "$bin" --headless --script "$here/tour.txt"
