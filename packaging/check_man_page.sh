#!/usr/bin/env bash
# Checks that the man page formats without warnings and that its OPTIONS section covers every
# option, positional argument and option value that `torvel --help` lists.
# Usage: check_man_page.sh TORVEL_BINARY MAN_PAGE
set -euo pipefail
torvel=$1
page=$2

warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warnings in $page:"
  echo "$warnings"
  exit 1
fi

# Wide lines keep option names from being hyphenated across lines.
options_section=$(groff -man -Tascii -P-cbou -rLL=400n "$page" | sed -n '/^OPTIONS/,/^[A-Z]/p')
help=$("$torvel" --help)

words=()
# Positional arguments follow [OPTIONS] on the usage line.
read -r -a positionals <<<"$(sed -n 's/^Usage: [^ ]* \[OPTIONS\] *//p' <<<"$help")"
words+=("${positionals[@]}")
# Every short and long option on the option lines, and every value in {a,b,c}.
while read -r w; do words+=("$w"); done < <(
  grep -E '^ +-' <<<"$help" | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,')
while read -r w; do words+=("$w"); done < <(grep -oE '\{[a-z,]+\}' <<<"$help" | tr -d '{}' | tr ',' '\n')

if ((${#words[@]} < 5)); then
  echo "could not read the options from '$torvel --help':"
  echo "$help"
  exit 1
fi

missing=0
for w in "${words[@]}"; do
  if ! grep -qwe "$w" <<<"$options_section"; then
    echo "the man page's OPTIONS section does not mention $w"
    missing=1
  fi
done
exit "$missing"
