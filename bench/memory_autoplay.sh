#!/usr/bin/env bash
# Usage: bench/memory_autoplay.sh [levels=20] [seed=1]
# Peak resident memory of the optimised build (RelWithDebInfo, built into
# build/ like scripts/test.sh does) over a headless autoplay of that many
# levels, as /usr/bin/time -f %M reports it (else the last VmHWM read from
# /proc while it runs). STILLSHOT_BIN=path measures that binary instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
source "$here/scripts/reliability/binary.sh"
bin="$(stillshot_binary rel)"
levels="${1:-20}"
seed="${2:-1}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
run=("$bin" --headless --fps 60 --seed "$seed" --autoplay --levels "$levels" --data-dir "$data/data")

start=$(date +%s.%N)
if [[ -x /usr/bin/time ]]; then
  /usr/bin/time -f %M -o "$data/peak" "${run[@]}" >/dev/null 2>"$data/stderr" || {
    tail -20 "$data/stderr" >&2
    echo "the autoplay run failed" >&2
    exit 1
  }
  peak_kib="$(tail -1 "$data/peak")"
  how="/usr/bin/time %M"
else
  "${run[@]}" >/dev/null 2>"$data/stderr" &
  pid=$!
  peak_kib=0
  while kill -0 "$pid" 2>/dev/null; do
    hwm="$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)"
    [[ -n "$hwm" ]] && peak_kib="$hwm"
    sleep 0.05
  done
  wait "$pid" || { tail -20 "$data/stderr" >&2; echo "the autoplay run failed" >&2; exit 1; }
  how="VmHWM sampled"
fi
end=$(date +%s.%N)
awk -v k="$peak_kib" -v n="$levels" -v how="$how" -v a="$start" -v b="$end" \
  'BEGIN { printf "peak resident memory over a %d-level autoplay: %.1f MiB (%d KiB, %s; %.1f s)\n", n, k / 1024, k, how, b - a }'
