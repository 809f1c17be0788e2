#!/usr/bin/env bash
# Usage: scripts/crash_safety.sh [rounds=20] [seed=1]
# Each round starts an autoplay run (sanitizer build, headless) on one data
# directory kept across the rounds, so progress piles up, and SIGKILLs it at a
# seeded moment: half the rounds on a timer, half some frames after a win,
# around the next-level tap that saves the level. Then the store must open without
# repair (no "damaged"/"moved" warning from --print-settings; a copy of it as
# the kill left it passes PRAGMA integrity_check when sqlite3 is installed)
# and hold the level the trace last showed. Exact rule: the stored level
# equals the level on the last complete trace line, or is one higher when
# that line's status is SUCCESS (the tap's frame saved the level but was
# killed before its line was written); the next round starts at the stored
# level and progress never goes back. Finally a truncated and a garbage store
# file must each be moved aside with a warning while the game starts (exit 0,
# menu reached) on a fresh store. STILLSHOT_BIN=path runs that binary instead
# of building one; CRASH_WORKDIR=dir keeps the traces and stores there.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/reliability/binary.sh"
bin="$(stillshot_binary asan)"
args=(--bin "$bin" --rounds "${1:-20}" --seed "${2:-1}")
[[ -n "${CRASH_WORKDIR:-}" ]] && args+=(--workdir "$CRASH_WORKDIR")
exec python3 "$here/scripts/reliability/crash_safety.py" "${args[@]}"
