#!/usr/bin/env bash
# Runs torvel over bibliography files and keeps every output, so that a change meant to keep
# behaviour can be checked byte for byte:  snapshot_outputs.sh TORVEL OUTDIR FILE...
# then `diff -r` two OUTDIRs. For each FILE: <name>.<rtf|text|html|json> (stdout), and
# <name>.<fmt>.status holding the exit status and standard error.
set -uo pipefail
torvel=$1 out=$2
shift 2
mkdir -p "$out"
for f in "$@"; do
  # The folder is part of the name: several folders hold files of the same name.
  name=$(printf '%s' "$f" | sed 's|^\./||; s|/|__|g')
  for fmt in rtf text html json; do
    "$torvel" --today 2025-03-07 --to "$fmt" "$f" >"$out/$name.$fmt" 2>"$out/$name.$fmt.err"
    echo "exit $?" >"$out/$name.$fmt.status"
    cat "$out/$name.$fmt.err" >>"$out/$name.$fmt.status"
    rm -f "$out/$name.$fmt.err"
  done
done
