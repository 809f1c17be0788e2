#!/usr/bin/env bash
# Fuzzes the content loader and the input-script parser with libFuzzer,
# starting from the shipped content, the input scripts and the inputs kept
# from earlier findings.
#
#   bash scripts/fuzz.sh [seconds per target, default 60]
#
# Builds build-fuzz with clang (coverage, AddressSanitizer, UBSan), runs each
# target in turn, and exits non-zero when one of them finds something. The
# input that did it goes to build-fuzz/findings/<target>/ (crash-*, leak-*,
# timeout-*, oom-*) with the run's log beside it as <target>.log. The corpus
# grows in build-fuzz/corpus/<target>/ from run to run.
#
# Environment: STILLSHOT_FUZZ_BUILD (build directory; one configured with
# STILLSHOT_FUZZ=ON is used as it is), STILLSHOT_FUZZ_WORKERS
# (parallel processes per target, default 1), STILLSHOT_FUZZ_SEED and
# STILLSHOT_FUZZ_RUNS (a fixed seed and at most that many inputs a target: the
# same inputs every time, as the test run wants; a slower machine tries a
# prefix of them).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="${STILLSHOT_FUZZ_BUILD:-$here/build-fuzz}"
workers="${STILLSHOT_FUZZ_WORKERS:-1}"
findings="$build/findings"
bash "$here/scripts/deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"

# A build named by STILLSHOT_FUZZ_BUILD that already has the fuzz targets
# (the sanitizer build of scripts/test.sh) is used as it is configured;
# otherwise the build is configured here. Line tables are enough for a
# finding's stack (see scripts/test.sh).
if [ -z "${STILLSHOT_FUZZ_BUILD:-}" ] || ! grep -qs '^STILLSHOT_FUZZ:BOOL=ON$' "$build/CMakeCache.txt"; then
  CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DSTILLSHOT_FUZZ=ON -DSTILLSHOT_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$jobs" --target fuzz_content fuzz_input_script

# Seeds are copied fresh each run (flattened: several folders hold the same names).
seed() {
  local dir="$build/seeds/$1"
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  local f
  for f in "$@"; do cp "$f" "$dir/$(echo "${f#"$here"/}" | tr / _)"; done
}
shopt -s nullglob globstar
seed content "$here"/content/**/*.json "$here"/tests/fuzz_inputs/content/*
seed input_script "$here"/tests/**/scripts/*.txt "$here"/scripts/screenshot_inputs/* \
  "$here"/tests/fuzz_inputs/input_script/*

# The content target makes its scratch content root under TMPDIR; a crashed
# run leaves it behind, so keep them all in one place that is cleared here.
export TMPDIR="$build/tmp"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR" "$findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for target in content input_script; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$findings/$target"
  log="$findings/$target.log"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1
        -dict="$here/fuzz/$target.dict" -artifact_prefix="$findings/$target/")
  [ "$workers" -gt 1 ] && args+=(-fork="$workers")
  [ -n "${STILLSHOT_FUZZ_SEED:-}" ] && args+=(-seed="$STILLSHOT_FUZZ_SEED")
  [ -n "${STILLSHOT_FUZZ_RUNS:-}" ] && args+=(-runs="$STILLSHOT_FUZZ_RUNS")
  echo "fuzz_$target: ${seconds}s, $workers worker(s), log $log"
  if "$build/fuzz/fuzz_$target" "${args[@]}" "$corpus" "$build/seeds/$target" >"$log" 2>&1; then
    grep -E "^#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb" "$log" | tail -3 || true
  else
    failed+=("$target")
    echo "fuzz_$target found a problem:"
    tail -n 60 "$log"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in ${failed[*]}: inputs in $findings/"
  exit 1
fi
echo "no findings"
