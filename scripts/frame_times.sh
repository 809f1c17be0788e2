#!/usr/bin/env bash
# Usage: scripts/frame_times.sh
# Frame times of windowed play on the software GL driver, per quality tier,
# with the driver drawing on 1 and on 4 threads (LP_NUM_THREADS), the game
# pinned to four cores (BENCH_CPUS, default 2-5). Without a DISPLAY it starts
# a virtual one (Xvfb, 540x960: the default window fills it). Runs
# build/bench/bench_frame_window; STILLSHOT_BENCH_FRAMES sets the frames per
# run (default 1800), BENCH_THREADS the thread counts (default "1 4") and
# BENCH_ARGS adds Google Benchmark flags (e.g. --benchmark_filter=low).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="$here/build/bench/bench_frame_window"
[[ -x "$bench" ]] || { echo "build first: cmake --build build --target stillshot bench_frame_window" >&2; exit 1; }
command -v taskset >/dev/null || { echo "taskset missing (util-linux)" >&2; exit 1; }

xvfb=""
if [[ -z "${DISPLAY:-}" ]]; then
  command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  for n in $(seq 90 130); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
  Xvfb ":$n" -screen 0 540x960x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
fi

for threads in ${BENCH_THREADS:-1 4}; do
  echo "== LP_NUM_THREADS=$threads, cores ${BENCH_CPUS:-2-5}"
  LP_NUM_THREADS="$threads" STILLSHOT_BINARY="$here/build/stillshot" taskset -c "${BENCH_CPUS:-2-5}" "$bench" \
    --benchmark_counters_tabular=true ${BENCH_ARGS:-}
done
