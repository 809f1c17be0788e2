#!/usr/bin/env bash
# Renders the README's sound examples with the game itself into docs/sounds/:
# a shot as it leaves the gun, the same shot heard in slow motion (through the
# game's own mix at a time scale of 0.05), an enemy's shotgun, and the music loop.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="$here/build/stillshot"
[ -x "$game" ] || { echo "build the game first: bash scripts/play.sh --help" >&2; exit 1; }
out="$here/docs/sounds"
mkdir -p "$out"
"$game" --render-sound shot_player_pistol "$out/shot_player_pistol.wav"
"$game" --render-sound shot_player_pistol "$out/shot_player_pistol_slow.wav" --render-scale 0.05
"$game" --render-sound shot_enemy_shotgun "$out/shot_enemy_shotgun.wav"
"$game" --render-sound music_loop "$out/music_loop.wav"
