#!/usr/bin/env bash
# The browser page's test: installs what it needs (Debian's emscripten and
# chromium, the npm packages of package-lock.json), builds the page into
# build/web/ and the headless runner into build/web-tools/, and plays the
# page in headless Chromium (web_test.mjs), which prints the page's measured
# figures too. Runs as root or not, with no terminal.
#
#   run.sh           build, then play
#   run.sh --build   build only (test.sh builds beside its other builds)
#   run.sh --play    play what was built
set -euo pipefail
cd "$(dirname "$0")"
root=$(cd ../.. && pwd)

what=${1:-all}
case "$what" in
  all|--build|--play) ;;
  *) echo "run.sh: unknown argument '$what'" >&2; exit 2 ;;
esac

if [ "$what" != --play ]; then
  bash "$root/scripts/setup.sh" web-test
  bash "$root/web.sh" --no-serve
  # The headless runner the replay links are checked against.
  cmake --build "$root/build/web-tools" --target zorvano-headless -j6
  npm ci --no-audit --no-fund --loglevel=error
fi
if [ "$what" != --build ]; then
  node web_test.mjs "$root/build/web" "$root/build/web-tools/src/app/zorvano-headless"
fi
