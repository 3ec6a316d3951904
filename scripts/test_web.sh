#!/usr/bin/env bash
# Builds the page (scripts/build_web.sh) and tests it against the command: the Node module on
# every example and case file in every output form, then the page in Debian's headless Chromium,
# driven by playwright-core from the npm registry (web/package-lock.json), which never fetches a
# browser of its own. The command compared with is $1, else a release build of it.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-}
scripts/build_web.sh >/dev/null
if [ -z "$cli" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target torvel >/dev/null
  cli=build/release/src/cli/torvel
fi
(cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
TORVEL_CLI=$(realpath "$cli") node --test web/test/module.test.mjs web/test/page.test.mjs
