#!/usr/bin/env bash
# Makes the README's pictures with the game itself, headless, into docs/.
# The bot's seeded runs are the same every time; where a picture waits for a
# moment of a run (a headshot, the result panel, a spot in a level), the run
# is traced first and the frame read from the trace.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="$here/build/stillshot"
[ -x "$game" ] || { echo "build the game first: bash scripts/play.sh --help" >&2; exit 1; }
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p "$here/docs"
"$game" --data-dir "$data" --set-int level=3 --set-int tutotialCount=2 --set-float totalMoney=150
# The menu, once the loading scene has handed over (with coins for the upgrade).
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

# frame_of TRACE EXPRESSION: the first frame whose trace line j makes the
# Python expression true (j is the line, prev the line before).
frame_of() {
  python3 - "$1" "$2" <<'PY'
import json, sys
prev = None
for line in open(sys.argv[1]):
    j = json.loads(line)
    if prev is not None and eval(sys.argv[2]):
        print(j["frame"])
        break
    prev = j
else:
    sys.exit("no frame matches: " + sys.argv[2])
PY
}
# bot_run DIR LEVEL FRAMES [more flags]: the expert bot from the given level.
bot_run() {
  local dir="$1" level="$2" frames="$3"
  shift 3
  rm -rf "$dir" && mkdir -p "$dir"
  "$game" --data-dir "$dir" --set-int level="$level" --set-int tutotialCount=2
  # Cut short by --frames on purpose, so the bot reports the levels it did
  # not reach and the run exits non-zero; the picture or trace is written.
  "$game" --headless --fps 60 --seed 1 --autoplay --levels 5 --data-dir "$dir" --frames "$frames" "$@" \
    >/dev/null 2>&1 || true
}

# The first normal level: its first headshot, and its result panel with the coins.
bot_run "$data/bot" 3 3000 --trace "$data/bot/t.jsonl"
cp "$data/bot/t.jsonl" "$data/bot.jsonl"
shot=$(frame_of "$data/bot.jsonl" "'coinsForHeadshot' in j['events']")
next=$(frame_of "$data/bot.jsonl" "prev['level'] is not None and j['level'] != prev['level']")
bot_run "$data/bot" 3 $((shot + 12)) --screenshot "$here/docs/headshot.png" --screenshot-frame $((shot + 10))
bot_run "$data/bot" 3 $((next - 3)) --screenshot "$here/docs/level_complete.png" --screenshot-frame $((next - 5))

# The same moment at each rendering tier (the low one is where a software
# renderer starts).
for tier in low medium high; do
  rm -rf "$data/bot" && mkdir -p "$data/bot"
  "$game" --headless --fps 60 --seed 1 --autoplay --data-dir "$data/bot" --frames 600 --quality "$tier" \
    --screenshot "$here/docs/quality_$tier.png" --screenshot-frame 600 >/dev/null
done

# Three of the levels, each at the moment that shows what it asks.
level_number() {  # the stored level number that plays the template of this file
  python3 - "$here/content" "$1" <<'PY'
import json, sys
scene = json.load(open(sys.argv[1] + "/scenes/game.json"))
refs = next(c["levels"] for n in scene["nodes"] for c in n.get("components", []) if c.get("type") == "LevelManager")
print(1 + [r.split(":")[0] for r in refs].index("levels/" + sys.argv[2]))
PY
}
level_shot() {  # level file, picture, expression for the moment
  local level at
  level=$(level_number "$1")
  bot_run "$data/lv" "$level" 4000 --trace "$data/lv/t.jsonl"
  cp "$data/lv/t.jsonl" "$data/lv.jsonl"
  at=$(frame_of "$data/lv.jsonl" "$3")
  bot_run "$data/lv" "$level" $((at + 2)) --screenshot "$here/docs/$2" --screenshot-frame "$at"
}
# Standoff: they watch the door from the first frame of play.
level_shot l10.json level_standoff.png "j['status'] == 'PLAY' and j['timeScale'] < 0.2"
# Three more from above, as the level preview draws them: the route, the
# enemies (red), the dummy (orange), the clock (blue), the cover.
for level in L09:clockwork L23:zigzag L24:guarded_dummy; do
  "$game" --preview-level "${level%%:*}" --screenshot "$here/docs/level_${level#*:}.png" >/dev/null
done

# Walking on into the guards of Standoff without a shot until they win.
lost() {
  rm -rf "$data/walk" && mkdir -p "$data/walk"
  "$game" --data-dir "$data/walk" --set-int level="$(level_number l10.json)" --set-int tutotialCount=2
  "$game" --headless --fps 60 --seed 1 --data-dir "$data/walk" --input-script "$here/scripts/screenshot_inputs/walk_into_fire.txt" "$@" >/dev/null
}
lost --frames 3000 --trace "$data/walk.jsonl"
failed=$(frame_of "$data/walk.jsonl" "j['status'] == 'FAIL'")
lost --frames $((failed + 90)) --screenshot "$here/docs/level_failed.png" --screenshot-frame $((failed + 85))
