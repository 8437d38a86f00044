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
build_web() {
  bash scripts/setup.sh web-test
  bash web.sh --no-serve
}

# The builds side by side, as each alone leaves processors idle while it
# configures and links; each one's output goes to build/NAME_build.log,
# shown when it fails. Each says how it ended in a file, not through wait:
# the machine's process numbers come round again within minutes, and wait
# forgets a job whose number another process has taken.
web_test=${ZORVANO_WEB_TEST:-1}
builds=(gcc asan)
[ "$web_test" = 0 ] || builds+=(web)
echo "== the builds: g++ with warnings as errors (build/gcc), clang with AddressSanitizer and"
echo "   UndefinedBehaviorSanitizer (build/asan), and the browser page unless left out (build/web)"
mkdir -p build
for name in "${builds[@]}"; do
  rm -f "build/${name}_build.status"
  (
    status=0
    "build_$name" >"build/${name}_build.log" 2>&1 || status=$?
    echo "$status" >"build/${name}_build.status"
  ) &
done
wait
build_status=0
for name in "${builds[@]}"; do
  if [ "$(cat "build/${name}_build.status" 2>/dev/null)" != 0 ]; then
    echo "!! the $name build failed:"
    cat "build/${name}_build.log"
    build_status=1
  fi
done
[ "$build_status" = 0 ] || exit 1

# The tests of both builds in one ctest, so that its scheduler runs the long
# ones of both side by side, from the start, and the scenes that judge the
# timing of sound take their turns across both; the browser page plays
# beside them. What failed in which build is listed at the end.
web_pid=
if [ "$web_test" != 0 ]; then
  rm -f build/web_test.status
  (
    status=0
    bash web/test/run.sh >build/web_test.log 2>&1 || status=$?
    echo "$status" >build/web_test.status
  ) &
  web_pid=$!
  # Not left playing when the tests are stopped.
  trap '[ -z "$web_pid" ] || kill "$web_pid" 2>/dev/null' EXIT
fi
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
  wait "$web_pid" 2>/dev/null || true
  web_pid=
  [ "$(cat build/web_test.status 2>/dev/null)" = 0 ] || web_status=1
  echo "== the browser page"
  cat build/web_test.log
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
