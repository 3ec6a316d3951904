#!/usr/bin/env bash
# Installs a build tree into a scratch prefix and checks that every piece is in its place:
# the programs, the desktop entry and the icons it names, the man page and the copyright file.
# Usage: check_install.sh CMAKE BUILD_DIR SCRATCH_PREFIX WITH_GUI(0|1)
set -euo pipefail
cmake=$1
build=$2
prefix=$3
with_gui=$4

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() { echo "$*"; failed=1; }
expect_file() { [ -f "$prefix/$1" ] || fail "not installed: $1"; }

expect_file bin/torvel
expect_file share/doc/torvel/copyright
expect_file share/man/man1/torvel.1.gz
if [ -f "$prefix/share/man/man1/torvel.1.gz" ]; then
  page=$(gzip -dc "$prefix/share/man/man1/torvel.1.gz")
  grep -q '^\.TH TORVEL 1 ' <<<"$page" || fail "torvel.1.gz is not the torvel(1) page"
  if grep -q '@[A-Z_]*@' <<<"$page"; then fail "torvel.1.gz has an unreplaced @VARIABLE@"; fi
fi
version=$("$prefix/bin/torvel" --version) || fail "installed torvel --version failed"
[[ $version == "torvel "[0-9]* ]] || fail "installed torvel --version said: $version"

if [ "$with_gui" = 1 ]; then
  expect_file bin/torvel-gui
  desktop=share/applications/torvel-gui.desktop
  expect_file "$desktop"
  exec_line=$(grep '^Exec=' "$prefix/$desktop" || true)
  [ "$exec_line" = "Exec=torvel-gui %f" ] || fail "desktop entry runs '$exec_line', not torvel-gui %f"
  mime_line=$(grep '^MimeType=' "$prefix/$desktop" || true)
  for type in application/x-research-info-systems text/x-bibtex; do
    [[ $mime_line == *"$type;"* ]] || fail "desktop entry does not open $type"
  done
  # The RIS type the entry names is defined by the package, for files named *.ris.
  mime=share/mime/packages/torvel.xml
  expect_file "$mime"
  if [ -f "$prefix/$mime" ]; then
    grep -q '<mime-type type="application/x-research-info-systems">' "$prefix/$mime" ||
      fail "$mime does not define application/x-research-info-systems"
    grep -q '<glob pattern="\*.ris"/>' "$prefix/$mime" || fail "$mime does not claim *.ris"
    if command -v update-mime-database >/dev/null; then
      # Quiet when the file is sound (the search path named, so it does not remark on it).
      XDG_DATA_DIRS="$prefix/share" update-mime-database "$prefix/share/mime" 2>&1 | grep . &&
        fail "update-mime-database complained"
      grep -q '^application/x-research-info-systems:\*\.ris$' "$prefix/share/mime/globs" ||
        fail "*.ris is not application/x-research-info-systems in the built database"
    fi
  fi
  icon=$(sed -n 's/^Icon=//p' "$prefix/$desktop")
  expect_file "share/icons/hicolor/scalable/apps/$icon.svg"
  for size in 16 32 48 64 128 256; do
    png="share/icons/hicolor/${size}x${size}/apps/$icon.png"
    expect_file "$png"
    [ -f "$prefix/$png" ] || continue
    # Width and height are the big-endian words at offsets 16 and 20 of a PNG.
    read -r w h < <(od -An -tu1 -j16 -N8 "$prefix/$png" |
      awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }')
    [ "$w $h" = "$size $size" ] || fail "$png is ${w}x${h}"
  done
else
  [ ! -e "$prefix/share/applications/torvel-gui.desktop" ] ||
    fail "desktop entry installed without the window"
fi

if ((failed)); then
  echo "installed files:"
  (cd "$prefix" && find . -type f | sort)
fi
exit "$failed"
