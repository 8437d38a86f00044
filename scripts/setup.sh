#!/usr/bin/env bash
# Installs from Debian's packages what is missing, only when something is, so
# a second run costs almost nothing and prints nothing.
#
#   setup.sh build   what building and playing the game need (play.sh)
#   setup.sh test    that, and the tools the tests run with (test.sh; the default)
#   setup.sh web     what the browser page's build needs (web.sh)
#   setup.sh web-test  that, and what the page's browser test needs
set -euo pipefail

# == Building and playing: the compiler, the build tools, the libraries the
# game links and the console fonts it embeds. A library the build needs goes
# here, one line each.
build_packages=(
  g++
  cmake
  make
  pkg-config
  libsdl2-dev
  libpng-dev
  zlib1g-dev
  console-setup-linux
  nlohmann-json3-dev
  libcli11-dev
  libx11-dev
)

# == Testing: the second compiler with its sanitizers, the formatter,
# GoogleTest, the window tests' X server and tools, and the validators of the
# installed desktop files and the Debian package.
test_packages=(
  clang libclang-rt-14-dev clang-format
  libgtest-dev googletest
  xvfb xdotool x11-apps x11-utils x11-xkb-utils imagemagick python3 openbox
  desktop-file-utils appstream man-db groff-base dpkg-dev lintian
)

# == The browser page: Emscripten beside the tools the font embedder builds
# with; its test adds Chromium and Node.js (any node and npm will do, a newer
# one may be installed apart from Debian's).
web_packages=(
  cmake g++ make pkg-config zlib1g-dev libpng-dev console-setup-linux python3
  emscripten
)
web_test_packages=(chromium)
command -v node >/dev/null || web_test_packages+=(nodejs)
command -v npm >/dev/null || web_test_packages+=(npm)

case "${1:-test}" in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  web-test) packages=("${web_packages[@]}" "${web_test_packages[@]}") ;;
  *)
    echo "usage: setup.sh [build|test|web|web-test]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing from Debian: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# apt's own lines only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${sudo[@]}" apt-get update -q && "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup.sh: installing failed" >&2
  exit 1
fi
