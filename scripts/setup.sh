#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Run as root (or with sudo available) on Debian 12.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config git ca-certificates
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libbullet-dev libsdl2-dev libepoxy-dev libgl1-mesa-dri libglx-mesa0 libegl1 libegl-mesa0
  libstb-dev fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core
  libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev libre2-dev
  libfmt-dev libcli11-dev libutf8proc-dev libglm-dev
  openssl xvfb xauth python3 librsvg2-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
