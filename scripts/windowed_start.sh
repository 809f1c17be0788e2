#!/usr/bin/env bash
# Usage: scripts/windowed_start.sh [baseline-binary]
# Times the windowed start to the first menu frame at the tier the game
# chooses, as a player's start runs, cold (a fresh data directory: every
# shader compiled, every sound rendered) and warm (the kept program binaries
# and sounds), and warm with --fps 60's fixed high tier for comparison,
# with build/bench/bench_start_window pinned to a few cores (BENCH_CPUS,
# default 2-5: the GLES driver draws on several threads). Without a DISPLAY
# it starts a virtual one (Xvfb, portrait 1080x1920) for the run. Given a
# baseline binary, it is timed first under the same conditions.
# BENCH_ARGS adds Google Benchmark flags (e.g. --benchmark_repetitions=3).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bench="$here/build/bench/bench_start_window"
[[ -x "$bench" ]] || { echo "build first: cmake --build build --target stillshot bench_start_window" >&2; exit 1; }
command -v taskset >/dev/null || { echo "taskset missing (util-linux)" >&2; exit 1; }

xvfb=""
if [[ -z "${DISPLAY:-}" ]]; then
  command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
  for n in $(seq 90 130); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
  Xvfb ":$n" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
fi

run() {  # label binary
  echo "== $1 ($2)"
  STILLSHOT_BINARY="$2" taskset -c "${BENCH_CPUS:-2-5}" "$bench" --benchmark_counters_tabular=true ${BENCH_ARGS:-}
}
[[ $# -ge 1 ]] && run baseline "$1"
run this "$here/build/stillshot"
