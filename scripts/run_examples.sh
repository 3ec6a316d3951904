#!/usr/bin/env bash
# Sets up, builds the release configuration, and formats the bundled examples as text.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target torvel
for f in examples/*.ris examples/*.bib; do
  [ -e "$f" ] || continue
  echo "== $f"
  build/release/src/cli/torvel --to text "$f"
done
