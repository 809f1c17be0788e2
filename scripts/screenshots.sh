#!/usr/bin/env bash
# Makes the README's pictures with the game itself, headless, into docs/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="$here/build/stillshot"
[ -x "$game" ] || { echo "build the game first: bash scripts/play.sh --help" >&2; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p "$here/docs"
"$game" --data-dir "$data" --set-int level=3 --set-int tutotialCount=2
# The menu, once the loading scene has handed over.
"$game" --headless --fps 60 --seed 1 --data-dir "$data" --frames 380 \
  --screenshot "$here/docs/menu.png" --screenshot-frame 370
# Play, standing still until time has slowed.
printf '400 ui playButton\n' > "$data/play.txt"
"$game" --headless --fps 60 --seed 1 --data-dir "$data" --input-script "$data/play.txt" --frames 700 \
  --screenshot "$here/docs/slow_motion.png" --screenshot-frame 690
# Paused by Escape a second into play: the overlay over the frozen level.
printf '400 ui playButton\n460 key Escape\n' > "$data/pause.txt"
"$game" --headless --fps 60 --seed 1 --data-dir "$data" --input-script "$data/pause.txt" --frames 500 \
  --screenshot "$here/docs/pause.png" --screenshot-frame 490
# The bot's seed-1 run is the same every time: its first headshot in the
# first normal level, and that level's result panel.
rm -rf "$data/bot" && mkdir -p "$data/bot"
"$game" --headless --fps 60 --seed 1 --autoplay --levels 10 --data-dir "$data/bot" --frames 619 \
  --screenshot "$here/docs/headshot.png" --screenshot-frame 618 >/dev/null
rm -rf "$data/bot" && mkdir -p "$data/bot"
"$game" --headless --fps 60 --seed 1 --autoplay --levels 10 --data-dir "$data/bot" --frames 771 \
  --screenshot "$here/docs/level_complete.png" --screenshot-frame 770 >/dev/null
# The same moment at each rendering tier (the low one is where a software
# renderer starts).
for tier in low medium high; do
  rm -rf "$data/bot" && mkdir -p "$data/bot"
  "$game" --headless --fps 60 --seed 1 --autoplay --data-dir "$data/bot" --frames 600 --quality "$tier" \
    --screenshot "$here/docs/quality_$tier.png" --screenshot-frame 600 >/dev/null
done
# Swaying in front of the enemies of the third normal level until they win.
rm -rf "$data/sway" && mkdir -p "$data/sway"
"$game" --data-dir "$data/sway" --set-int level=5 --set-int tutotialCount=2
"$game" --headless --fps 60 --seed 1 --data-dir "$data/sway" --frames 1151 \
  --input-script "$here/scripts/screenshot_inputs/sway_until_shot.txt" \
  --screenshot "$here/docs/level_failed.png" --screenshot-frame 1150 >/dev/null
