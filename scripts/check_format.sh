#!/usr/bin/env bash
# Fails, listing the files, when a C++ file differs from what clang-format makes of it.
# scripts/check_format.sh --fix formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format "$f" | cmp -s - "$f" || bad+=("$f")
done
if ((${#bad[@]})); then
  echo "check_format: not formatted (scripts/check_format.sh --fix): ${bad[*]}" >&2
  exit 1
fi
