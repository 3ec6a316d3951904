#!/usr/bin/env bash
# Runs one libFuzzer target of the fuzz preset with the options that let it find slow and
# memory-hungry inputs, not only crashes: inputs up to 64 KiB (macro chains and same-shaped
# fields only blow up past the default few KiB; FUZZ_MAX_LEN=1048576 for shapes that need more,
# deep nesting in XML), 10 s per input, 2 GB of memory.
#
# Usage: [FUZZ_MAX_LEN=BYTES] fuzz/run.sh TARGET SECONDS [SEED_DIR...]
#   TARGET   utf8_fuzzer, ris_reader_fuzzer, bibtex_reader_fuzzer, csl_json_reader_fuzzer,
#            medline_reader_fuzzer, endnote_xml_reader_fuzzer, rtf_reader_fuzzer or pipeline_fuzzer
#   SECONDS  how long to fuzz (-max_total_time)
#   SEED_DIR further starting inputs, read only: real files kept outside the repository
# New inputs go to build/fuzz/corpus-run/TARGET; crashes, slow and greedy inputs to
# build/fuzz/findings/TARGET. Build first: cmake --preset fuzz && cmake --build --preset fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: fuzz/run.sh TARGET SECONDS [SEED_DIR...]}
seconds=${2:?usage: fuzz/run.sh TARGET SECONDS [SEED_DIR...]}
shift 2
build=build/fuzz
binary=$build/fuzz/$target
[ -x "$binary" ] || { echo "run.sh: no $binary; build the fuzz preset first" >&2; exit 1; }

case $target in
  bibtex_reader_fuzzer | pipeline_fuzzer) dict=fuzz/dict/bibtex.dict ;;
  utf8_fuzzer) dict= ;;
  *) dict=fuzz/dict/${target%_reader_fuzzer}.dict ;;
esac

# Starting inputs made from the repository's files (cmake --build --preset fuzz --target TARGET_start).
cmake --build --preset fuzz --target "${target}_start" >/dev/null 2>&1 || true
work=$build/corpus-run/$target
findings=$build/findings/$target
mkdir -p "$work" "$findings"
starts=(fuzz/corpus/"$target")
[ -d "$build/fuzz/start/$target" ] && starts+=("$build/fuzz/start/$target")

exec "$binary" "$work" "${starts[@]}" "$@" \
  ${dict:+-dict=$dict} \
  -max_len="${FUZZ_MAX_LEN:-65536}" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
  -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$findings/"
