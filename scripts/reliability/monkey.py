"""Random pointer gestures against the game for a stretch of wall-clock time.

Usage: monkey.py --bin STILLSHOT [--minutes 10] [--seed 1] [--workdir DIR]
See scripts/monkey.sh.
"""
import argparse
import collections
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runwatch  # noqa: E402


def prepare_store(binary, data, start, env):
    """Sets up where a segment starts: the tutorials, a normal level, or as left."""
    kind, level = start
    if kind == "fresh":
        shutil.rmtree(data, ignore_errors=True)
    elif kind == "level":
        shutil.rmtree(data, ignore_errors=True)
        subprocess.run([binary, "--data-dir", data, "--set-int", f"level={level}",
                        "--set-int", "tutotialCount=2"], check=True, env=env,
                       stdout=subprocess.DEVNULL)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--workdir")
    ap.add_argument("--segment-frames", type=int, default=10000,
                    help="frames per game process; each starts afresh at the loading scene")
    ap.add_argument("--stall", type=float, default=60, help="seconds without a trace line that count as a hang")
    args = ap.parse_args()

    workdir = args.workdir or tempfile.mkdtemp(prefix="stillshot-monkey-")
    os.makedirs(workdir, exist_ok=True)
    data = os.path.join(workdir, "data")
    shutil.rmtree(data, ignore_errors=True)
    env = runwatch.sanitizer_env()

    frames_in = collections.Counter()   # status -> frames
    entries = collections.Counter()     # status -> times entered
    transitions = collections.Counter()
    levels, templates = set(), set()
    deadline = time.monotonic() + args.minutes * 60
    began = time.monotonic()
    rates = {}  # kind of start -> slowest frames per second seen
    total_frames = 0
    failures = []
    segment = 0
    while not failures:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            break
        rng = random.Random(args.seed * 1_000_003 + segment)
        roll = rng.random()
        if segment == 0 or roll < 0.2:
            start = ("fresh", None)
        elif roll < 0.4:
            start = ("as left", None)
        else:
            start = ("level", rng.randint(3, 30))
        prepare_store(args.bin, data, start, env)
        # The tutorials run several times faster than the fights, so the rate
        # that sizes the last run is the one measured for its kind of start.
        frames = args.segment_frames
        # "as left" may be either, so it takes the slowest seen.
        rate = rates.get(start[0]) if start[0] != "as left" else None
        if rate is None and rates:
            rate = min(rates.values())
        if rate:
            frames = max(1000, min(frames, int(rate * remaining)))
        game_seed = rng.getrandbits(31)
        trace = os.path.join(workdir, "trace.jsonl")
        cmd = [args.bin, "--headless", "--fps", "60", "--seed", str(game_seed), "--monkey", str(game_seed),
               "--frames", str(frames), "--data-dir", data, "--trace", trace]
        seg = {"prev": None, "counts": collections.Counter()}

        def on_line(pid, line):
            status = line.get("status") or "loading"
            frames_in[status] += 1
            seg["counts"][status] += 1
            if status != seg["prev"]:
                entries[status] += 1
                if seg["prev"] is not None:
                    transitions[(seg["prev"], status)] += 1
                seg["prev"] = status
            if line.get("level") is not None:
                levels.add(line["level"])
            if line.get("template"):
                templates.add(line["template"])
            return None

        out = runwatch.run(cmd, trace, os.path.join(workdir, "segment"), env=env, stall=args.stall,
                           on_line=on_line)
        total_frames += out.lines
        if out.elapsed > 0 and out.lines > 0:
            rates[start[0]] = min(rates.get(start[0], float("inf")), out.lines / out.elapsed)
        where = start[0] if start[0] != "level" else f"level {start[1]}"
        shown = ", ".join(f"{k} {v}" for k, v in sorted(seg["counts"].items()))
        print(f"segment {segment}: from {where}, monkey {game_seed}, {out.lines} frames in "
              f"{out.elapsed:.0f} s ({shown})", flush=True)
        problem = out.problem()
        if problem is None and out.lines != frames:
            problem = f"{out.lines} trace lines for {frames} frames"
        if problem:
            failures.append(f"segment {segment}: {problem}")
            print("reproduce with:", " ".join(cmd))
            if out.backtrace:
                print(out.backtrace)
            print("--- end of the game's stderr ---")
            print(out.stderr[-6000:])
            kept = os.path.join(workdir, f"failed-segment-{segment}")
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(os.path.dirname(trace), kept, ignore=shutil.ignore_patterns("failed-*"))
        segment += 1

    minutes = (time.monotonic() - began) / 60
    print(f"\n{segment} game runs, {total_frames} frames in {minutes:.1f} min")
    print("frames per state: " + ", ".join(f"{k} {v}" for k, v in sorted(frames_in.items())))
    print("times entered:    " + ", ".join(f"{k} {v}" for k, v in sorted(entries.items())))
    print("transitions:      " + ", ".join(f"{a}->{b} {n}" for (a, b), n in sorted(transitions.items())))
    print(f"levels seen: {sorted(levels)}")
    print(f"templates seen: {sorted(templates)}")
    for needed in ("MENU", "PLAY"):
        if frames_in[needed] == 0:
            failures.append(f"the run never reached {needed}")
    if failures:
        print("\nMONKEY FAILED:\n  " + "\n  ".join(failures))
        return 1
    print("\nmonkey passed: no crash, no hang, no sanitizer report")
    return 0


if __name__ == "__main__":
    sys.exit(main())
