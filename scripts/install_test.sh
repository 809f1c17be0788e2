#!/usr/bin/env bash
# Installs a built package into a scratch root (dpkg -x: no root needed, the
# machine's own /usr untouched) and plays it from there as a player would:
# headless, from its installed paths, with nothing but a home directory.
# It must find its content beside its binary, win the two tutorials, keep
# its progress under the player's data directory (SDL's pref path) and
# leave nothing anywhere else. Removing the scratch root uninstalls it.
#
#   bash scripts/install_test.sh dist/stillshot_<version>_amd64.deb
#   bash scripts/install_test.sh dist/stillshot_<version>_arm64.deb   # under qemu-aarch64
set -euo pipefail
deb="${1:?usage: install_test.sh PACKAGE.deb}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

dpkg -x "$deb" "$scratch/root"
game="$scratch/root/usr/games/stillshot"
[ -x "$game" ] || fail "no /usr/games/stillshot in the package"
[ -f "$scratch/root/usr/share/games/stillshot/scenes/build.json" ] || fail "no content in /usr/share/games/stillshot"

# Another architecture's package runs under user-mode emulation.
emulator=()
case "$(dpkg-deb -f "$deb" Architecture)" in
  "$(dpkg --print-architecture)") ;;
  arm64) emulator=(qemu-aarch64 -L /) ;;
  *) fail "no way to run a $(dpkg-deb -f "$deb" Architecture) package here" ;;
esac

# A player with an empty home and an empty working directory.
mkdir -p "$scratch/home" "$scratch/cwd"
run() {
  (cd "$scratch/cwd" && env -i PATH=/usr/bin:/bin HOME="$scratch/home" SDL_VIDEODRIVER=offscreen \
    "${emulator[@]}" "$game" "$@")
}
run --headless --fps 60 --seed 1 --autoplay --levels 2 --trace "$scratch/trace.jsonl" >"$scratch/out.txt" 2>&1 ||
  fail "the installed game failed: $(cat "$scratch/out.txt")"
python3 - "$scratch/trace.jsonl" <<'PY' || fail "the tutorials were not won"
import json, sys
won = set()
for line in open(sys.argv[1]):
    f = json.loads(line)
    for a in f.get("analytics", []):
        if a.get("op") in ("levelCompleted", "tutorialStepCompleted"):
            won.add(f.get("template"))
print("install test: won", ", ".join(sorted(won)) or "nothing")
sys.exit(0 if {"T1", "T2"} <= won else 1)
PY

store="$scratch/home/.local/share/stillshot/stillshot/settings.db"
[ -f "$store" ] || fail "no progress under the player's data directory ($store); home holds: $(find "$scratch/home" -type f)"
progress="$(run --print-settings)" || fail "--print-settings failed: $progress"
grep -q '"tutotialCount"' <<<"$progress" || fail "the tutorials' progress was not kept: $progress"
[ -z "$(ls -A "$scratch/cwd")" ] || fail "the game wrote into its working directory: $(ls -A "$scratch/cwd")"

# That content and no other copy: without it the game must say where it looked.
mv "$scratch/root/usr/share/games/stillshot" "$scratch/moved"
out="$(run --headless --fps 60 --frames 2 2>&1)" && fail "the game ran without its installed content"
grep -q "no game content found" <<<"$out" && grep -q "$scratch/root/usr/share/games/stillshot" <<<"$out" ||
  fail "a missing install did not name the place looked in: $out"
mv "$scratch/moved" "$scratch/root/usr/share/games/stillshot"

# Naming the content still overrides the installed copy.
run --headless --fps 60 --frames 2 --content "$scratch/none" >"$scratch/out.txt" 2>&1 &&
  fail "a missing --content folder was not an error"
echo "install test: passed (content from /usr/share/games/stillshot, progress in ~/.local/share/stillshot/stillshot)"
