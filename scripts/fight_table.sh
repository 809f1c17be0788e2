#!/usr/bin/env bash
# The fights measurement table over the shipped levels: the autoplay bot on
# seeds 1 to 5 (every level in one run each), and a walk-forward input script
# that never shoots, once per level. Headless, 60 fps fixed, so a run is the
# same every time. See fight_table.py for the columns.
#
#   scripts/fight_table.sh [--binary build/stillshot] [--content DIR] [--keep DIR]
#
# --content points at another build's content (a baseline); --keep leaves
# the traces in DIR instead of a temporary directory.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$here/../build/stillshot"
content=""
keep=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --content) content="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[[ -x "$binary" ]] || { echo "no program at $binary" >&2; exit 2; }
levels_dir="${content:-$here/../content}/levels"
if [[ -n "$keep" ]]; then
  out="$keep"
  mkdir -p "$out"
else
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
fi
content_args=()
[[ -n "$content" ]] && content_args=(--content "$content")

count=$(find "$levels_dir" -maxdepth 1 -name 'l[0-9]*.json' | wc -l)
# Tutorials count as levels for the bot's stop.
bot_levels=$((count + 2))

run() {  # data-dir, then the program's arguments
  local data="$1"; shift
  mkdir -p "$data"
  "$binary" --headless --fps 60 --data-dir "$data" "${content_args[@]}" "$@" >/dev/null 2>&1 || true
}

pids=()
# Every run starts from a fresh store: a kept directory holds the last
# table's progress.
rm -rf "$out"/bot[1-5] "$out"/walk[0-9]* "$out"/park[0-9]*
for seed in 1 2 3 4 5; do
  run "$out/bot$seed" --seed "$seed" --autoplay --levels "$bot_levels" --trace "$out/bot$seed.jsonl" &
  pids+=($!)
done

# The loading scene is over by frame 400; then the thumb holds the stick
# straight up, walking the player forward until they fall or time runs out.
cat >"$out/walk.txt" <<'EOF'
400 ui playButton
420 press 540 300
425 move 540 700
EOF
# Parked: the thumb circles the stick, so the player walks a small ring at
# the start (time runs at full speed only while they move) for 90 s, out
# of reach of most enemies: what the patrollers do left alone.
{
  echo "400 ui playButton"
  echo "420 press 540 300"
  awk 'BEGIN { for (f = 425; f < 425 + 90 * 60; f += 3) {
         a = (f - 425) / 60 * 2 * 3.14159265;
         printf "%d move %d %d\n", f, 540 + 200 * cos(a), 300 + 200 * sin(a) } }'
} >"$out/park.txt"
for ((n = 1; n <= count; n++)); do
  (
    data="$out/walk$n"
    run "$data" --set-int tutotialCount=2 --set-int "level=$((n + 2))"
    cp -r "$data" "$out/park$n"
    run "$data" --seed 1 --input-script "$out/walk.txt" --frames 2400 --trace "$out/walk$n.jsonl"
    run "$out/park$n" --seed 1 --input-script "$out/park.txt" --frames $((425 + 90 * 60)) --trace "$out/park$n.jsonl"
  ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

walks=() parks=()
for ((n = 1; n <= count; n++)); do
  walks+=("$out/walk$n.jsonl")
  parks+=("$out/park$n.jsonl")
done
python3 "$here/fight_table.py" --bot "$out"/bot[1-5].jsonl --walk "${walks[@]}" --park "${parks[@]}"
