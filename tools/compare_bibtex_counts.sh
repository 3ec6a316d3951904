#!/usr/bin/env bash
# Compares, for each BibTeX file, the entries that BibTeX itself would print (every entry
# cited with \nocite{*}, less biblatex's @set and @xdata, which print nothing of their own)
# with the records torvel reads, and counts torvel's warnings. BibTeX drops an entry whose key
# an earlier entry has ("Repeated entry"); torvel prints it, so those are counted beside.
#   compare_bibtex_counts.sh TORVEL FILE...   (needs bibtex, from Debian's texlive-binaries)
# Prints "file bibtex repeated torvel warnings" per file (torvel's error instead of its count
# when it refuses the file) and a last line with the files where torvel's count differs from
# BibTeX's plus the repeated entries.
set -uo pipefail
torvel=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A style that writes one line per entry; call.type$ runs default.type for every type the
# style does not define.
cat >"$work/count.bst" <<'BST'
ENTRY {} {} {}
FUNCTION {default.type} { cite$ write$ newline$ }
FUNCTION {set} {}
FUNCTION {xdata} {}
READ
ITERATE {call.type$}
BST
differ=0
for f in "$@"; do
  cp "$f" "$work/in.bib"
  printf '\\citation{*}\n\\bibdata{in}\n\\bibstyle{count}\n' >"$work/in.aux"
  (cd "$work" && bibtex -terse in >/dev/null 2>&1)
  bib=$(wc -l <"$work/in.bbl" 2>/dev/null || echo "?")
  repeated=$(grep -c '^Repeated entry' "$work/in.blg" 2>/dev/null)
  rm -f "$work/in.bbl" "$work/in.blg"
  ours=$("$torvel" --to json --from bibtex "$f" 2>"$work/err" | grep -c '"TY"')
  warnings=$(grep -c ': warning: ' "$work/err")
  if grep -v -e ": warning: " -e "No BibTeX records" "$work/err" | grep -q . && [ "$ours" = 0 ]; then
    ours="refused($(grep -v ': warning: ' "$work/err" | head -1 | cut -c1-40))"
  fi
  [ "$bib" != "?" ] && [ "$((bib + repeated))" = "$ours" ] || differ=$((differ + 1))
  printf '%s %s %s %s %s\n' "$f" "$bib" "$repeated" "$ours" "$warnings"
done
echo "files whose counts differ: $differ"
