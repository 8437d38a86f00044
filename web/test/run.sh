#!/usr/bin/env bash
# The browser page's test: installs what it needs (Debian's emscripten and
# chromium, the npm packages of package-lock.json), builds the page into
# build/web/ and plays it in headless Chromium (web_test.mjs), which prints
# the page's measured figures too. Runs as root or not, with no terminal.
set -euo pipefail
cd "$(dirname "$0")"
root=$(cd ../.. && pwd)

bash "$root/scripts/setup.sh" web-test
bash "$root/web.sh" --no-serve
# The headless runner the replay links are checked against.
cmake --build "$root/build/web-tools" --target zorvano-headless -j6
npm ci --no-audit --no-fund --loglevel=error
node web_test.mjs "$root/build/web" "$root/build/web-tools/src/app/zorvano-headless"
