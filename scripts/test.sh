#!/usr/bin/env bash
# Builds and runs every test: a normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short fuzzing run
# of the content loader and the input-script parser with the fuzz targets of
# the sanitizer build.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"

# Line tables only (backtraces and profiles still name files and lines),
# linked with gold: the test builds are CI's largest cost on a small machine.
# Each folder of the library and each test program is built as one
# translation unit (tests/README.md).
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold -DSTILLSHOT_BY_FOLDER=ON >/dev/null
cmake --build "$here/build" -j"$jobs"
(cd "$here/build" && ctest --output-on-failure -j"$jobs")

# Line tables are all a sanitizer report needs; fuller debug info and the
# default linker cost a two-core machine minutes over the many test programs.
# Built with clang, whose libFuzzer lets this one build of the game's library
# serve the tests and the fuzz targets (the library has coverage feedback,
# the tests do not); a third build of the library would cost a two-core
# machine a quarter of the run.
# Linked with clang's own linker: gold warns of every sanitizer check that
# clang outlines.
CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DSTILLSHOT_SANITIZE=ON \
  -DSTILLSHOT_FUZZ=ON -DSTILLSHOT_BENCH=OFF -DSTILLSHOT_BY_FOLDER=ON \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld >/dev/null
cmake --build "$here/build-asan" -j"$jobs"
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs")

# Leak checks stay for the longer runs (README, "Fuzzing"): a CI container may
# not let LeakSanitizer stop the process's threads. A fixed seed and count
# make this run the same inputs each time; new ground is for the longer runs.
# The sanitizer build (assertions on, the fuzz targets unoptimised) runs the
# content loader at a third of an optimised build's pace; two minutes a
# target (the input script target ends its 20,000 inputs in seconds) buy
# part of that back.
ASAN_OPTIONS=detect_leaks=0 STILLSHOT_FUZZ_BUILD="$here/build-asan" STILLSHOT_FUZZ_SEED=1 STILLSHOT_FUZZ_RUNS=20000 \
  bash "$here/scripts/fuzz.sh" 120
