#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, preset "fuzz") and runs each one briefly from its stored
# and generated starting inputs, so that a target that no longer builds, or a crash that fuzzing
# finds at once, fails CI. Long runs are fuzz/run.sh's job.
#
# Usage: scripts/fuzz_smoke.sh [SECONDS_PER_TARGET]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
failed=()
for binary in build/fuzz/fuzz/*_fuzzer; do
  target=$(basename "$binary")
  echo "fuzz_smoke: $target for ${seconds}s"
  if ! fuzz/run.sh "$target" "$seconds" >"build/fuzz/$target.smoke.log" 2>&1; then
    tail -n 40 "build/fuzz/$target.smoke.log" >&2
    failed+=("$target")
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build/fuzz/$target.smoke.log" | tr '\n' ' ' || true
  echo
done
if ((${#failed[@]})); then
  echo "fuzz_smoke: failed: ${failed[*]} (inputs in build/fuzz/findings/)" >&2
  exit 1
fi
