#!/usr/bin/env bash
# Sets up what is missing, builds the game and starts it in a window.
# Arguments go to the game: --fullscreen, --no-mouse, --dir DIR, --help,
# --version. The game's files go to its own folder (see README), never here.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZORVANO_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target zorvano
exec build/release/src/app/zorvano "$@"
