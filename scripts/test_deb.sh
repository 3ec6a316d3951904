#!/usr/bin/env bash
# Builds the release configuration, packs it with `cpack -G DEB`, installs the .deb with apt-get
# (which pulls in the runtime packages it depends on), runs the installed programs from /usr/bin
# with the source and build trees out of reach, and removes the package again.
# It changes the system's packages: run it as root or with sudo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "$@"; }

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release

out=$(mktemp -d)
work=$(mktemp -d)
installed=0
cleanup() {
  if ((installed)); then apt_get remove -y -qq torvel >/dev/null || true; fi
  rm -rf "$out" "$work"
}
trap cleanup EXIT
# apt reads local packages as its unprivileged user.
chmod 755 "$out" "$work"

echo "== cpack -G DEB"
(cd build/release && cpack -G DEB -B "$out" >/dev/null)
debs=("$out"/torvel_*.deb)
[ -f "${debs[0]}" ] || { echo "cpack made no torvel_*.deb"; exit 1; }
deb=${debs[0]}
echo "$(basename "$deb")"
dpkg-deb --field "$deb" Package Version Section Depends

# Every dependency must be a package that apt can find, or the install cannot pull it in.
depends=$(dpkg-deb --field "$deb" Depends)
for dep in $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g'); do
  apt-cache show "$dep" >/dev/null 2>&1 || { echo "no Debian package $dep"; exit 1; }
done

echo "== apt-get install"
if dpkg-query -W -f='${Status}' torvel 2>/dev/null | grep -q "install ok installed"; then
  apt_get remove -y -qq torvel >/dev/null
fi
(cd "$out" && apt_get install -y -qq "./$(basename "$deb")")
installed=1

# From here on only the copied examples and /usr are used: a clean environment, run from /.
cp examples/sample.ris examples/sample.bib "$work/"
chmod 644 "$work"/*
run() { (cd / && env -i PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8 "$@"); }
failed=0
fail() { echo "FAIL: $*"; failed=1; }

for program in /usr/bin/torvel /usr/bin/torvel-gui; do
  [ -x "$program" ] || { fail "$program is not installed"; continue; }
  if ldd "$program" | grep -qF "$root"; then fail "$program loads libraries from $root"; fi
done
for f in /usr/share/applications/torvel-gui.desktop /usr/share/man/man1/torvel.1.gz \
    /usr/share/icons/hicolor/scalable/apps/torvel.svg /usr/share/icons/hicolor/48x48/apps/torvel.png; do
  [ -f "$f" ] || fail "$f is not installed"
done

echo "== torvel --version"
version=$(run /usr/bin/torvel --version) || fail "torvel --version exited with $?"
echo "$version"
[ "$version" = "torvel $(dpkg-deb --field "$deb" Version)" ] || fail "unexpected version line"

# Each example must give one numbered reference per record, in order, with the family names
# in upper case.
check_example() {
  local file=$1 records=$2 text status=0
  echo "== torvel --to text $file ($records records)"
  text=$(run /usr/bin/torvel --to text --today 2024-03-01 "$work/$file") || status=$?
  head -n 3 <<<"$text"
  [ "$status" -eq 0 ] || { fail "torvel on $file exited with $status"; return; }
  local numbers expected
  numbers=$(grep -oE '^[0-9]+\. ' <<<"$text" | tr -d '. ' | tr '\n' ' ' || true)
  expected=$(seq -s ' ' 1 "$records")' '
  [ "$numbers" = "$expected" ] || fail "$file: numbered lines '$numbers', expected '$expected'"
  grep -q 'PUBLIC' <<<"$text" || fail "$file: no upper-case family name PUBLIC"
  local rtf
  rtf=$(run /usr/bin/torvel --today 2024-03-01 "$work/$file") || fail "torvel (RTF) on $file failed"
  [[ $rtf == "{\\rtf1"* ]] || fail "$file: the default output is not RTF"
}
check_example sample.ris "$(grep -c '^TY  - ' examples/sample.ris)"
check_example sample.bib "$(grep -iE '^@[a-z]+' examples/sample.bib | grep -cviE '^@(string|comment|preamble)')"

echo "== torvel-gui under the offscreen platform"
status=0
run QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/torvel-gui >"$work/gui.log" 2>&1 || status=$?
# 124: still running when the timeout ended it, which is what a started window does.
if [ "$status" -eq 124 ]; then
  echo "torvel-gui started and kept running"
else
  fail "torvel-gui exited with $status"
  cat "$work/gui.log"
fi

echo "== apt-get remove"
apt_get remove -y -qq torvel >/dev/null
installed=0
[ ! -e /usr/bin/torvel ] || fail "/usr/bin/torvel is still there after removal"

if ((failed)); then
  echo "test_deb: FAILED"
  exit 1
fi
echo "test_deb: the .deb installs, runs and uninstalls"
