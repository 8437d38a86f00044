#!/usr/bin/env bash
# Fails when a file includes what its layer may not see: SDL outside the SDL
# host and the entry points, Emscripten outside the web host and the entry
# points, a host in the game's layers, or a layer above.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

fail() { echo "layering: $1"; status=1; }

while IFS= read -r hit; do
  fail "SDL included outside the SDL host and the app: $hit"
done < <(grep -rnE '#include\s*[<"]SDL' src tests bench fuzz tools 2>/dev/null \
  | grep -vE '^src/machine/host/sdl[^/]*:|^src/app/')

while IFS= read -r hit; do
  fail "Emscripten included outside the web host and the app: $hit"
done < <(grep -rnE '#include\s*[<"]emscripten' src tests bench fuzz tools 2>/dev/null \
  | grep -vE '^src/machine/host/web[^/]*:|^src/app/')

# Each game layer and the layers it must not include.
declare -A forbidden=(
  [machine]="board opponent controls flow records app"
  [board]="opponent controls flow records app machine/host"
  [records]="opponent controls flow app machine/host"
  [opponent]="controls flow app machine/host"
  [controls]="flow app machine/host"
  [flow]="app machine/host"
)
for layer in "${!forbidden[@]}"; do
  [ -d "src/$layer" ] || continue
  for other in ${forbidden[$layer]}; do
    files=$(find "src/$layer" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.hpp' \))
    [ -n "$files" ] || continue
    while IFS= read -r hit; do
      fail "src/$layer may not include $other: $hit"
    done < <(grep -nE "#include\s*\"$other/" $files 2>/dev/null)
  done
done

[ $status -eq 0 ] && echo "layering: ok"
exit $status
