#!/usr/bin/env bash
# Fails when a C++ file differs from what .clang-format makes of it.
set -uo pipefail
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || command -v clang-format) || { echo "format: clang-format missing"; exit 1; }
status=0
while IFS= read -r file; do
  if ! "$formatter" --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "format: $file needs clang-format"
    status=1
  fi
done < <(git ls-files '*.cpp' '*.hpp' 2>/dev/null)
[ $status -eq 0 ] && echo "format: ok"
exit $status
