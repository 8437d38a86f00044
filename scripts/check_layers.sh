#!/usr/bin/env bash
# Fails when a file includes what its part of the tree may not see: SDL
# outside the window host and the entry points, Emscripten outside the web
# host and the entry points, a host in the machine or in the game's layers, a
# game layer in a host, another host in a host (each stands on the machine and
# on hosts/common alone), or a layer above. Every file under src/ counts, in
# subfolders too, and an include is judged by the file it names however it is
# spelled ("flow/steps.hpp", "../flow/steps.hpp", <flow/steps.hpp>).
#
# Usage: check_layers.sh [ROOT]   (default: the project this script is in)
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2
status=0

fail() {
  echo "layering: $1"
  status=1
}

# From the bottom up: a layer may include its own and those below it. The
# hosts stand beside the game's layers, on the machine; only the app sees
# both.
declare -A rank=([machine]=0 [board]=1 [opponent]=2 [records]=3 [controls]=4 [flow]=5 [app]=6)

# The helpers below answer in REPLY rather than on stdout: the check runs
# them for every include of the tree, and a subshell for each answer made
# it take seconds.

# The path with "." and ".." taken out, by string alone, into REPLY.
normalize() {
  local piece pieces=() IFS=/
  for piece in $1; do
    case "$piece" in
    '' | .) ;;
    ..) [ ${#pieces[@]} -gt 0 ] && unset 'pieces[${#pieces[@]}-1]' ;;
    *) pieces+=("$piece") ;;
    esac
  done
  REPLY="${pieces[*]}"
}

# The folder a path is in, as dirname says it, into REPLY.
folder_of() {
  case "$1" in
  */*) REPLY=${1%/*} ;;
  *) REPLY=. ;;
  esac
}

# The part of the tree a path under src/ belongs to into REPLY: a layer's
# name, or hosts/<host> for a host's folder; empty elsewhere.
layer_of() {
  REPLY=
  local rest=${1#src/}
  [ "$rest" != "$1" ] || return 0
  local layer=${rest%%/*}
  if [ "$layer" = hosts ]; then
    rest=${rest#hosts/}
    [[ "$rest" == */* ]] && REPLY=hosts/${rest%%/*}
    return 0
  fi
  [ -n "${rank[$layer]+set}" ] && REPLY=$layer
  return 0
}

# The file an include names, as the compiler finds it, into REPLY: a quoted
# name beside the including file first, then from src/, as the build's
# include path.
resolve() {
  local file=$1 quote=$2 name=$3
  local beside root folder
  folder_of "$file"
  normalize "$REPLY/$name"
  beside=$REPLY
  normalize "src/$name"
  root=$REPLY
  if [ "$quote" = '"' ]; then
    case "$name" in
    ./* | ../*)
      REPLY=$beside
      return
      ;;
    esac
    folder_of "$beside"
    folder=$REPLY
    folder_of "$name"
    if [ -e "$beside" ] || { [ ! -e "$root" ] && [ -d "$folder" ] && [ "$REPLY" != . ]; }; then
      REPLY=$beside
      return
    fi
  fi
  REPLY=$root
}

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
# The include's quote or bracket, and the name inside.
name_pattern='#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'

while IFS= read -r hit; do
  fail "SDL included outside the window host and the app: $hit"
done < <(grep -rnE "${include_pattern}SDL" src tests bench fuzz tools 2>/dev/null \
  | grep -vE '^src/hosts/window/|^src/app/')

while IFS= read -r hit; do
  fail "Emscripten included outside the web host and the app: $hit"
done < <(grep -rnE "${include_pattern}emscripten" src tests bench fuzz tools 2>/dev/null \
  | grep -vE '^src/hosts/web/|^src/app/')

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  text=${rest#*:}
  [[ "$text" =~ $name_pattern ]] || continue
  quote=${BASH_REMATCH[1]}
  name=${BASH_REMATCH[2]}
  layer_of "$file"
  from=$REPLY
  [ -n "$from" ] || continue
  resolve "$file" "$quote" "$name"
  target=$REPLY
  layer_of "$target"
  to=$REPLY
  [ -n "$to" ] || continue
  where="$file:${rest%%:*}: $text"
  if [ "$from" = app ] || [ "$to" = machine ] || [ "$from" = "$to" ]; then
    continue
  elif [[ "$from" == hosts/* ]]; then
    # A host stands on the machine and on what the hosts share.
    [ "$to" = hosts/common ] && [ "$from" != hosts/common ] && continue
    fail "src/$from may not include $to: $where"
  elif [[ "$to" == hosts/* ]]; then
    fail "src/$from may not include a host ($to): $where"
  elif [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
    fail "src/$from may not include $to: $where"
  fi
done < <(grep -rnE "$include_pattern" src --include='*.cpp' --include='*.hpp' --include='*.h' 2>/dev/null)

[ $status -eq 0 ] && echo "layering: ok"
exit $status
