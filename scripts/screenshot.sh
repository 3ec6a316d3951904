#!/usr/bin/env bash
# Starts the window on a virtual X display and saves two pictures of it: a bundled example
# opened with the window's own open command (default: examples/sample.ris, with a CJK name,
# to docs/screenshot.png), and one named on the command line, as a file manager's "Open with"
# starts it (default: examples/sample.bib to docs/screenshot-command-line.png).
# Usage: scripts/screenshot.sh [EXAMPLE [OUT.png [CLI_EXAMPLE [CLI_OUT.png]]]]
set -euo pipefail
cd "$(dirname "$0")/.."
example=${1:-examples/sample.ris}
out=${2:-docs/screenshot.png}
cli_example=${3:-examples/sample.bib}
cli_out=${4:-docs/screenshot-command-line.png}

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target torvel-gui-screenshot

mkdir -p "$(dirname "$out")" "$(dirname "$cli_out")"
# 1280 x 800 gives the window its smallest opening size, 900 x 560, as on a small laptop;
# openbox draws the frame and caption a desktop would.
QT_QPA_PLATFORM=xcb xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24" \
  bash -c 'openbox & wm=$!; sleep 1
           shot=build/release/src/ui/torvel-gui-screenshot
           "$shot" "$0" "$1" && "$shot" --command-line "$2" "$3"; status=$?
           kill "$wm"; exit "$status"' "$example" "$out" "$cli_example" "$cli_out"
echo "saved $out and $cli_out"
