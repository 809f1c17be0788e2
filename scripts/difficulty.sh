#!/usr/bin/env bash
# Usage: scripts/difficulty.sh [seeds=20]
# Plays every level against the human autoplay profile (--autoplay-skill
# human), seeds 1..N, at most 10 tries a level, one level per process, in
# parallel (DIFFICULTY_JOBS, default 6). Prints the table and writes it to
# docs/difficulty.md. STILLSHOT_BIN=path runs that binary instead of the
# optimised build, which is brought up to date first.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/reliability/binary.sh"
bin="$(stillshot_binary rel)"
exec python3 "$here/scripts/difficulty.py" --bin "$bin" --content "$here/content" --seeds "${1:-20}" \
  --jobs "${DIFFICULTY_JOBS:-6}" --out "$here/docs/difficulty.md"
