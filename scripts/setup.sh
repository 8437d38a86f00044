#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages, only when
# something is missing, so a second run costs almost nothing.
set -euo pipefail

packages=(
  cmake g++ clang libclang-rt-14-dev clang-format make pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libgtest-dev googletest
  console-setup-linux
  xvfb xdotool x11-apps imagemagick python3
  nlohmann-json3-dev libcli11-dev libx11-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
