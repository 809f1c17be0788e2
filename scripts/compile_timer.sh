#!/usr/bin/env bash
# A compiler launcher that logs how long each translation unit takes, so a
# build can be asked which sources are slow (scripts/compile_times.sh reads
# the log). Configure with
#   -DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/scripts/compile_timer.sh;--log;$PWD/b/compile_times.tsv"
# Each line: wall seconds, CPU seconds (user + sys of the compiler), source.
# CPU seconds are the steadier figure on a shared machine.
set -u
log="${COMPILE_TIMES_LOG:-compile_times.tsv}"
if [[ "${1:-}" == "--log" ]]; then
  log="$2"
  shift 2
fi

src=""
prev=""
for arg in "$@"; do
  if [[ "$prev" == "-c" ]]; then src="$arg"; fi
  prev="$arg"
done

timefile="$(mktemp)"
TIMEFORMAT='%R %U %S'
# The compiler's own stderr goes to fd 3 so only `time` writes the file.
{ time "$@" 2>&3; } 3>&2 2>"$timefile"
rc=$?
if [[ -n "$src" ]]; then
  read -r real user sys <"$timefile"
  cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')"
  # One short line per write: O_APPEND keeps parallel jobs' lines whole.
  printf '%s\t%s\t%s\n' "$real" "$cpu" "$src" >>"$log"
fi
rm -f "$timefile"
exit "$rc"
