#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test twice: once with
# g++ and warnings as errors, once with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, then plays the browser page in headless Chromium.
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

echo "== g++, warnings as errors"
cmake -S . -B build/gcc -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DZORVANO_WERROR=ON >/dev/null
cmake --build build/gcc -j"$jobs"
ctest --test-dir build/gcc --output-on-failure -j"$jobs"

echo "== clang, AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DZORVANO_WERROR=ON \
  -DZORVANO_SANITIZE=ON -DZORVANO_FUZZ=ON >/dev/null
cmake --build build/asan -j"$jobs"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ctest --test-dir build/asan --output-on-failure -j"$jobs"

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
echo "== the browser page"
if [ "${ZORVANO_WEB_TEST:-1}" = 0 ]; then
  echo "!! browser page NOT tested (ZORVANO_WEB_TEST=0)"
else
  bash web/test/run.sh
fi
echo "== all tests passed"
