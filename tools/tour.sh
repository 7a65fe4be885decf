#!/usr/bin/env bash
# `make run`: until the game has its window, play a short headless tour of the shipped
# scenes and print what happened.
set -euo pipefail
bin=${1:-build/slammed}
here=$(cd "$(dirname "$0")" && pwd)
echo "slammed: headless tour (the window comes with the platform layer)"
exec "$bin" --headless --script "$here/tour.txt"
