#!/usr/bin/env bash
# Cross-builds the game for arm64 (build-arm64/) and plays the two tutorials
# headless under user-mode emulation, as a phone would run them; the trace
# must show both won, each within a few frames of this machine's own build
# when there is one (build/stillshot). About 9 core-minutes of building the
# first time; not part of scripts/test.sh.
#
#   bash scripts/phone_smoke.sh [seed=1]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seed="${1:-1}"
bash "$here/scripts/deps.sh" arm64
jobs="$(nproc 2>/dev/null || echo 2)"
build="$here/build-arm64"
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-arm64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTILLSHOT_TESTS=OFF -DSTILLSHOT_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target stillshot >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
play() {  # play <trace> <command...>
  local trace="$1"; shift
  mkdir -p "$work/data-$(basename "$trace")"
  "$@" --headless --fps 60 --seed "$seed" --autoplay --levels 2 \
    --data-dir "$work/data-$(basename "$trace")" --trace "$trace" >"$trace.out" 2>&1 ||
    { echo "phone smoke: the run failed:" >&2; cat "$trace.out" >&2; exit 1; }
}
# -L /: the multiarch libraries of this machine. The cross toolchain's own
# tree (/usr/aarch64-linux-gnu) makes threaded programs hang under qemu.
play "$work/arm64.jsonl" qemu-aarch64 -L / "$build/stillshot"
host=""
if [ -x "$here/build/stillshot" ]; then
  play "$work/host.jsonl" "$here/build/stillshot"
  host="$work/host.jsonl"
fi

python3 - "$work/arm64.jsonl" "$host" <<'PY'
import json, sys

def wins(path):
    """Frames each level took to win, by template, in the order played."""
    out, start = {}, None
    for line in open(path):
        f = json.loads(line)
        for a in f.get("analytics", []):
            if a["op"] in ("levelStarted", "tutorialStepStarted"):
                start = f["frame"]
            if a["op"] in ("levelCompleted", "tutorialStepCompleted"):
                out[f.get("template")] = f["frame"] - start
    return out

arm = wins(sys.argv[1])
print("phone smoke: arm64 won", ", ".join(f"{t} in {n} frames" for t, n in arm.items()) or "nothing")
ok = {"T1", "T2"} <= arm.keys()
if sys.argv[2]:
    host = wins(sys.argv[2])
    for t, n in arm.items():
        if t in host and abs(host[t] - n) > 5:
            print(f"phone smoke: {t} took {n} frames on arm64, {host[t]} here")
            ok = False
sys.exit(0 if ok else 1)
PY
echo "phone smoke: passed"
