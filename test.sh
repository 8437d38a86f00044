#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test twice: once with
# g++ and warnings as errors, once with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, and plays the browser page in headless Chromium
# beside them.
# ZORVANO_FUZZ_SECONDS > 0 adds a fuzz campaign of that many seconds in all,
# shared among the fuzz targets; ZORVANO_JOBS caps the parallel builds and
# tests on a shared machine; ZORVANO_WEB_TEST=0 leaves the browser page out
# (said so loudly).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh test

jobs=${ZORVANO_JOBS:-$(nproc)}
fuzz_seconds=${ZORVANO_FUZZ_SECONDS:-0}

echo "== layering and format"
bash scripts/check_layers.sh
bash scripts/check_format.sh

build_gcc() {
  cmake -S . -B build/gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DZORVANO_WERROR=ON >/dev/null
  cmake --build build/gcc -j"$jobs"
}
# At -O1, which the sanitizers' own guides advise: at -O0 a game starved of
# the processor asks for its sounds late, and the suite takes twice as long.
build_asan() {
  cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_COMPILER=clang++ \
    -DZORVANO_WERROR=ON -DZORVANO_SANITIZE=ON -DZORVANO_FUZZ=ON >/dev/null
  cmake --build build/asan -j"$jobs"
}
# Each job says how it ended in build/NAME.status, not through wait: the
# machine's process numbers come round again within minutes, and wait
# forgets a job whose number another process has taken. This waits until
# each named job has said so, or until no job of this script runs any more
# (a job gone without saying has failed).
wait_for() {
  local name
  for name; do
    while [ ! -e "build/$name.status" ] && [ -n "$(jobs -rp)" ]; do sleep 1; done
  done
}
ended_well() {
  [ "$(cat "build/$1.status" 2>/dev/null)" = 0 ]
}
show_failed_build() {
  echo "!! the $1 build failed:"
  cat "build/$1_build.log"
}

# The builds side by side, as each alone leaves processors idle while it
# configures and links; each one's output goes to build/NAME_build.log,
# shown when it fails. The browser page's test needs only the page and the
# runner, so it plays as soon as they are built, beside the other builds
# and then beside the tests, in a session of its own so that all of it
# (node and the browser too) stops when this script does.
web_test=${ZORVANO_WEB_TEST:-1}
echo "== the builds: g++ with warnings as errors (build/gcc), clang with AddressSanitizer and"
echo "   UndefinedBehaviorSanitizer (build/asan), and the browser page unless left out (build/web)"
mkdir -p build
rm -f build/gcc_build.status build/asan_build.status build/web_build.status build/web_test.status
for name in gcc asan; do
  (
    status=0
    "build_$name" >"build/${name}_build.log" 2>&1 || status=$?
    echo "$status" >"build/${name}_build.status"
  ) &
done
web_pid=
if [ "$web_test" != 0 ]; then
  # The page, and the headless runner its test checks the replay links against.
  setsid bash -c '
    status=0
    bash web/test/run.sh --build >build/web_build.log 2>&1 || status=$?
    echo "$status" >build/web_build.status
    [ "$status" = 0 ] || exit 0
    status=0
    bash web/test/run.sh --play >build/web_test.log 2>&1 || status=$?
    echo "$status" >build/web_test.status' &
  web_pid=$!
  # Not left playing when the script stops before its end.
  trap '[ -z "$web_pid" ] || kill -- -"$web_pid" 2>/dev/null' EXIT
fi
wait_for gcc_build asan_build
build_status=0
for name in gcc asan; do
  if ! ended_well "${name}_build"; then
    show_failed_build "$name"
    build_status=1
  fi
done
# The page's build, if it has failed by now, is said with the others.
if [ -n "$web_pid" ] && [ -e build/web_build.status ] && ! ended_well web_build; then
  show_failed_build web
  build_status=1
fi
[ "$build_status" = 0 ] || exit 1

# The tests of both builds in one ctest, so that its scheduler runs the long
# ones of both side by side, from the start, and the scenes that judge the
# timing of sound take their turns across both; the browser page plays
# beside them. What failed in which build is listed at the end.
echo "== the tests of both builds (g++ in build/gcc, the sanitizers' in build/asan)"
mkdir -p build/all
printf 'subdirs("%s/build/gcc" "%s/build/asan")\n' "$PWD" "$PWD" >build/all/CTestTestfile.cmake
tests_status=0
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ctest --test-dir build/all --output-on-failure -j"$jobs" || tests_status=$?
if [ "$tests_status" != 0 ]; then
  echo "!! failed, with the program each ran:"
  ctest --test-dir build/all --rerun-failed --show-only -V | grep -E 'Test command|Test +#' || true
fi
web_status=0
if [ -n "$web_pid" ]; then
  wait_for web_build
  if ! ended_well web_build; then
    show_failed_build web
    web_status=1
  else
    wait_for web_test
    ended_well web_test || web_status=1
    echo "== the browser page"
    cat build/web_test.log
  fi
  web_pid=
fi
[ "$tests_status" = 0 ] && [ "$web_status" = 0 ] || exit 1

if [ "$fuzz_seconds" -gt 0 ]; then
  # The campaign's time shared among the targets, each from its own corpus
  # (copied, so that what the fuzzer adds stays out of the tree).
  targets=(fuzz/fuzz_*.cpp)
  share=$((fuzz_seconds / ${#targets[@]}))
  [ "$share" -gt 0 ] || share=1
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # What a target keeps in a temporary folder (the records' saved game and
  # score table) goes with the campaign's folder, even after a crash.
  mkdir -p "$work/tmp"
  for source in "${targets[@]}"; do
    name=$(basename "$source" .cpp)
    corpus=${name#fuzz_}
    echo "== fuzzing ${corpus//_/ } for ${share} s"
    mkdir -p "$work/$corpus"
    cp fuzz/corpus/"$corpus"/* "$work/$corpus"/
    # A crashing input is kept beside the target, in the build folder.
    TMPDIR="$work/tmp" build/asan/fuzz/"$name" -max_total_time="$share" -timeout=10 -artifact_prefix=build/asan/fuzz/ "$work/$corpus"
  done
fi
if [ "$web_test" = 0 ]; then
  echo "!! browser page NOT tested (ZORVANO_WEB_TEST=0)"
fi
echo "== all tests passed"
