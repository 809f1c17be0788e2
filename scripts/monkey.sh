#!/usr/bin/env bash
# Usage: scripts/monkey.sh [minutes=10] [seed=1]
# Random pointer presses, drags, holds and releases (the game's --monkey SEED
# gestures, weighted towards the lower half and the buttons) for that many
# minutes of wall clock, headless, in the sanitizer build (ASan+UBSan, leak
# checks on). The time is split into game runs of at most 10000 frames, each
# starting from the tutorials, a normal level or where the last one left off,
# so that menus, play and the result panels all get their share. Fails on a
# crash, a sanitizer report, a non-zero exit or a hang (no new trace line for
# 60 s; the stacks are printed when gdb is installed). Prints the frames spent
# in each state. STILLSHOT_BIN=path runs that binary instead of building one;
# MONKEY_WORKDIR=dir keeps the traces and output there.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/reliability/binary.sh"
bin="$(stillshot_binary asan)"
args=(--bin "$bin" --minutes "${1:-10}" --seed "${2:-1}")
[[ -n "${MONKEY_WORKDIR:-}" ]] && args+=(--workdir "$MONKEY_WORKDIR")
exec python3 "$here/scripts/reliability/monkey.py" "${args[@]}"
