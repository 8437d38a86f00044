#!/usr/bin/env bash
# Builds the game as a browser page, one folder of static files in
# build/web/, and serves it on 127.0.0.1 (python3 -m http.server).
#
#   ./web.sh              build, then serve on http://127.0.0.1:8000/
#   ./web.sh --no-serve   build only
#   ./web.sh --port=N     serve on port N
#
# The folder needs nothing from elsewhere: any static web server can serve it.
set -euo pipefail
cd "$(dirname "$0")"

serve=1
port=${ZORVANO_WEB_PORT:-8000}
for argument in "$@"; do
  case "$argument" in
    --no-serve) serve=0 ;;
    --port=*) port=${argument#--port=} ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$argument'" >&2; exit 2 ;;
  esac
done

bash scripts/setup.sh web

# Debian's emcc runs on the machine's node, which may not look where Debian
# keeps the JS modules emcc needs.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
root=$PWD

echo "== the font embedder and the icon drawer, for this machine"
cmake -S . -B build/web-tools -DCMAKE_BUILD_TYPE=Release -DZORVANO_SDL=OFF -DZORVANO_TESTS=OFF >/dev/null
cmake --build build/web-tools --target psf_embed desktop_images -j"$jobs"

echo "== the page, with Emscripten"
emcmake cmake -S . -B build/web-wasm -DCMAKE_BUILD_TYPE=Release -DZORVANO_WERROR=ON \
  -DZORVANO_PSF_EMBED="$root/build/web-tools/tools/psf_embed" -DZORVANO_WEB_OUTPUT="$root/build/web" >/dev/null
cmake --build build/web-wasm -j"$jobs"

echo "== the page's icons and its service worker"
# The page's own files are the build's too (src/app/CMakeLists.txt), made
# again whenever one changes.
out=build/web
for size in 192 512; do
  build/web-tools/tools/desktop_images icon $size $out/icon-$size.png
done
# The worker's cache is named by a digest of every file it keeps, so that
# any change makes a new cache that replaces the old one whole.
rm -f $out/service_worker.js
kept=$(cd $out && ls | grep -v '^service_worker\.js$')
version=$(cd $out && sha256sum $kept | sha256sum | cut -c1-16)
list=$(printf "'%s', " $kept)
sed -e "s/@VERSION@/$version/" -e "s/@FILES@/${list%, }/" web/service_worker.js > $out/service_worker.js
echo "== built: $out/ ($(ls $out | tr '\n' ' ')), version $version"

if [ "$serve" -eq 1 ]; then
  echo "Zorvano: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
fi
