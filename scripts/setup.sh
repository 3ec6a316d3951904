#!/usr/bin/env bash
# Installs every Debian package the build, tests and tools need that is not yet present.
# One `apt-get update`, then one `apt-get install`, and nothing at all when all are there.
set -euo pipefail

packages=(
  g++ clang clang-format cmake ninja-build pkg-config
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libsimdjson-dev libpugixml-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev libzstd-dev fonts-dejavu-core
  libclang-rt-14-dev
  pandoc xvfb xauth openbox fonts-wqy-microhei fonts-noto-cjk
  dpkg-dev file desktop-file-utils shared-mime-info groff-base acl
  emscripten chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
