#!/usr/bin/env bash
# The layering check on copies of the source tree: the tree as it is passes,
# and each copy with one violation planted fails and names the planted file.
#
# Usage: check_layers_test.sh   (from anywhere; works in a temporary folder)
set -u
project=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/clean/scripts"
cp -r "$project/src" "$work/clean/"
cp "$project/scripts/check_layers.sh" "$work/clean/scripts/"
failures=0

bash "$work/clean/scripts/check_layers.sh" >"$work/clean.out" 2>&1 \
  || { echo "FAILED: the tree as it is does not pass: $(cat "$work/clean.out")"; failures=1; }

# plant NAME FILE LINE: a copy of the tree with LINE added to FILE (made
# when missing), which the check must refuse, naming FILE.
plant() {
  local name=$1 file=$2 line=$3
  local copy="$work/$name"
  cp -r "$work/clean" "$copy"
  mkdir -p "$(dirname "$copy/$file")"
  printf '%s\n' "$line" >>"$copy/$file"
  if bash "$copy/scripts/check_layers.sh" >"$copy.out" 2>&1; then
    echo "FAILED: $name passed the check ($file: $line)"
    failures=1
  elif ! grep -q "$file" "$copy.out"; then
    echo "FAILED: $name was refused without naming $file: $(cat "$copy.out")"
    failures=1
  else
    echo "refused: $name"
  fi
}

plant sdl-in-the-board src/board/cells.cpp '#include <SDL.h>'
plant sdl-in-a-shared-host-part src/hosts/common/picture.cpp '#include <SDL.h>'
plant emscripten-in-the-window src/hosts/window/window_host.cpp '#include <emscripten.h>'
plant host-in-a-game-layer src/opponent/move_choice.cpp '#include "hosts/headless/headless_host.hpp"'
plant shared-host-part-in-a-game-layer src/flow/start_up.cpp '#include "hosts/common/picture.hpp"'
plant game-layer-in-a-host src/hosts/headless/headless_host.cpp '#include "board/cells.hpp"'
plant game-layer-in-a-shared-host-part src/hosts/common/time_of_day.cpp '#include "flow/steps.hpp"'
plant host-in-another-host src/hosts/session/replay_host.cpp '#include "hosts/headless/headless_host.hpp"'
plant host-in-what-the-hosts-share src/hosts/common/picture.cpp '#include "hosts/window/window_settings.hpp"'
plant layer-above src/controls/human_turn.cpp '#include "flow/steps.hpp"'
plant layer-above-spaced src/board/cells.cpp '#  include "opponent/move_choice.hpp"'
plant layer-above-angled src/board/cells.cpp '#include <controls/human_turn.hpp>'
plant in-a-subfolder src/machine/font/psf_reader.cpp '#include "board/game.hpp"'
plant by-relative-path src/controls/human_turn.cpp '#include "../flow/steps.hpp"'
plant by-relative-path-in-a-subfolder src/machine/font/font.hpp '#include "../../board/cells.hpp"'
plant host-in-the-machine src/machine/screen.cpp '#include "hosts/window/window_host.hpp"'
plant host-in-the-machine-by-relative-path src/machine/sound.cpp '#include "../hosts/web/web_host.hpp"'
plant shared-host-part-in-the-machine src/machine/machine.hpp '#include "hosts/common/folder_files.hpp"'
plant host-in-a-machine-subfolder src/machine/font/font.hpp '#include <hosts/headless/headless_host.hpp>'
plant records-above-board src/board/cells.cpp '#include "records/score_table.hpp"'
plant records-above-opponent src/opponent/move_choice.cpp '#include "records/saved_game.hpp"'

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "passed"
