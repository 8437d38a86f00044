#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it in a window.
# Arguments go to the game: --fullscreen, --no-mouse, --help, --version.
# Quiet once built: the build's lines go to build/release/build.log and are
# shown only when it fails.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh build

build=build/release
log=$build/build.log
if [ ! -x "$build/src/app/zorvano" ]; then
  echo "Building Zorvano (first time, about a minute)..."
fi
mkdir -p "$build"
if ! {
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVANO_TESTS=OFF &&
    cmake --build "$build" -j"$(nproc)" --target zorvano
} >"$log" 2>&1; then
  cat "$log" >&2
  echo "play.sh: the build failed (its lines above are kept in $log)" >&2
  exit 1
fi
exec "$build/src/app/zorvano" "$@"
