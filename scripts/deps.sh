#!/usr/bin/env bash
# Installs the Debian packages Plumvale builds on; quiet when all are present.
set -euo pipefail
PKGS=(build-essential cmake pkg-config git libsdl2-dev libsdl2-ttf-dev libfreetype-dev libsdl2-image-dev
  libsdl2-mixer-dev libbullet-dev nlohmann-json3-dev libmsgpack-cxx-dev libcurl4-openssl-dev
  libcpp-httplib-dev libssl-dev libimgui-dev fonts-dejavu-core fonts-noto-color-emoji sound-theme-freedesktop
  libgtest-dev libbenchmark-dev python3 clang libclang-rt-14-dev libx11-dev xvfb)
missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
