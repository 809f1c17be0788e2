#!/usr/bin/env bash
# Usage: scripts/soak.sh [levels=100] [seed=1]
# Autoplays that many levels headless in the sanitizer build (ASan+UBSan, leak
# checks on) and fails on any sanitizer report, crash, hang or non-zero exit.
# Samples VmRSS on the first traced frame of each level, prints a table per 10
# levels, and fails when memory grows from level to level: the median of the
# last ten levels may exceed the median of levels 11-20 by at most
# max(5%, 8 MiB). Also checks that the level templates keep cycling past the
# first round. STILLSHOT_BIN=path runs that binary instead of building one;
# SOAK_WORKDIR=dir keeps the trace and output there.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/reliability/binary.sh"
bin="$(stillshot_binary asan)"
args=(--bin "$bin" --levels "${1:-100}" --seed "${2:-1}")
[[ -n "${SOAK_WORKDIR:-}" ]] && args+=(--workdir "$SOAK_WORKDIR")
exec python3 "$here/scripts/reliability/soak.py" "${args[@]}"
