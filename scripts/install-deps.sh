#!/usr/bin/env bash
# Installs the Debian 12 packages Dreadmoor builds against. Safe to run again: it only
# installs what is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  nlohmann-json3-dev libglm-dev libcurl4-openssl-dev libenet-dev librecast-dev
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libstb-dev libimgui-dev libfreetype-dev libtinyobjloader-dev fonts-dejavu-core libgl-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0
  libhiredis-dev redis-server libsystemd-dev
  libopenal-dev libopenal-data
  libdw-dev
  help2man lintian appstream python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
