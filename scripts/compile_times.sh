#!/usr/bin/env bash
# Reads a log written by scripts/compile_timer.sh and prints the slowest
# translation units by compiler CPU time, and the totals.
#   bash scripts/compile_times.sh b/compile_times.tsv [count=15]
set -euo pipefail
log="$1"
count="${2:-15}"
root="$(cd "$(dirname "$0")/.." && pwd)"
printf 'TUs: %s  CPU total: %ss  wall sum: %ss\n' \
  "$(wc -l <"$log")" \
  "$(awk -F'\t' '{ c += $2 } END { printf "%.1f", c }' "$log")" \
  "$(awk -F'\t' '{ w += $1 } END { printf "%.1f", w }' "$log")"
printf '%8s %8s  %s\n' cpu_s wall_s source
sort -t$'\t' -k2,2 -g -r "$log" | head -n "$count" |
  awk -F'\t' -v root="$root/" '{ s = $3; sub(/^.*\/(src|tests|bench|fuzz)\//, "&", s);
    n = index(s, "/src/"); m = index(s, "/tests/"); b = index(s, "/bench/");
    if (n) s = substr(s, n + 1); else if (m) s = substr(s, m + 1); else if (b) s = substr(s, b + 1);
    printf "%8s %8s  %s\n", $2, $1, s }'
