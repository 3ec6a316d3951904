#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from torvel.svg; run after changing the SVG
# and commit the results (the build installs the committed PNGs and needs no SVG renderer).
# Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" torvel.svg --output "torvel-$size.png"
done
