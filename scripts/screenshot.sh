#!/usr/bin/env bash
# Starts the window on a virtual X display, opens a bundled example with the window's own
# open command, and saves a picture of it (default: docs/screenshot.png).
# Usage: scripts/screenshot.sh [EXAMPLE [OUT.png]]
set -euo pipefail
cd "$(dirname "$0")/.."
example=${1:-examples/sample.ris}
out=${2:-docs/screenshot.png}

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target torvel-gui-screenshot

mkdir -p "$(dirname "$out")"
# 1280 x 800 gives the window its smallest opening size, 900 x 560, as on a small laptop;
# openbox draws the frame and caption a desktop would.
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
  bash -c 'openbox & wm=$!; sleep 1
           build/release/src/ui/torvel-gui-screenshot "$0" "$1"; status=$?
           kill "$wm"; exit "$status"' "$example" "$out"
echo "saved $out"
