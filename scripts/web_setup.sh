#!/usr/bin/env bash
# Installs what the browser page's build needs from Debian's packages (and,
# with --test, what its browser test needs), only when something is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config zlib1g-dev libpng-dev console-setup-linux python3
  emscripten
)
if [ "${1:-}" = "--test" ]; then
  packages+=(chromium)
  # Any node and npm will do (a newer one may be installed apart from Debian's).
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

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
