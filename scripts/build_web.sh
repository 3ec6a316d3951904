#!/usr/bin/env bash
# Builds the page: build/web/torvel.html (one self-contained file) and the Node module
# build/web/torvel.mjs beside it. simdjson and pugixml are compiled from Debian's source
# packages of the versions the native build uses, fetched once into build/web-sources through
# a deb-src list of this build's own and checked by apt and dpkg-source.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export NODE_PATH=/usr/share/nodejs

sources=build/web-sources
fetch_sources() {
  rm -rf "$sources"
  local apt_dir=$PWD/$sources/apt
  mkdir -p "$apt_dir"/lists/partial "$apt_dir"/cache/archives/partial "$apt_dir"/sources.list.d "$sources"
  # The Debian archive this machine installs from, as apt knows it (not the security suite).
  local repo
  repo=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(LABEL)' 'Created-By: Packages' |
    awk '$3 == "Debian" && $2 !~ /-/ { print $1, $2; exit }')
  [ -n "$repo" ] || { echo "build_web: apt knows no Debian archive to take sources from" >&2; exit 1; }
  set -- $repo
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$1" "$2" > "$apt_dir/sources.list.d/web.sources"
  local apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root)
  "${apt[@]}" update >/dev/null
  # The versions of the installed -dev packages, so the page parses as the command does.
  local simdjson pugixml
  simdjson=$(dpkg-query -W -f='${source:Version}' libsimdjson-dev)
  pugixml=$(dpkg-query -W -f='${source:Version}' libpugixml-dev)
  (cd "$sources" && "${apt[@]}" source --download-only "simdjson=$simdjson" "pugixml=$pugixml" >/dev/null &&
    for dsc in *.dsc; do dpkg-source -x "$dsc" >/dev/null; done)
}
ls -d "$sources"/simdjson-*/ "$sources"/pugixml-*/ >/dev/null 2>&1 || fetch_sources

cmake --preset web >/dev/null
cmake --build --preset web
ls -l build/web/torvel.html build/web/torvel.mjs
