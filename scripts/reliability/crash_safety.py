"""Kills autoplay runs at random moments and checks the settings store after each.

Usage: crash_safety.py --bin STILLSHOT [--rounds 20] [--seed 1] [--workdir DIR]
See scripts/crash_safety.sh for the rules.
"""
import argparse
import glob
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runwatch  # noqa: E402

STORE = "settings.db"
REPAIR_WORDS = ("damaged", "moved", "settings store")


def stored(binary, data, env):
    """(exit code, stderr, settings dict) of `--print-settings`."""
    r = subprocess.run([binary, "--data-dir", data, "--print-settings"], capture_output=True, text=True,
                       env=env)
    try:
        values = {k: v["value"] for k, v in json.loads(r.stdout).items()}
    except ValueError:
        values = None
    return r.returncode, r.stderr, values


def integrity(data, scratch):
    """`PRAGMA integrity_check` on a copy of the store as the kill left it
    (with its write-ahead log), or None without the sqlite3 program."""
    sqlite = shutil.which("sqlite3")
    if not sqlite or not os.path.exists(os.path.join(data, STORE)):
        return None
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    for suffix in ("", "-wal"):
        src = os.path.join(data, STORE + suffix)
        if os.path.exists(src):
            shutil.copy(src, os.path.join(scratch, STORE + suffix))
    r = subprocess.run([sqlite, os.path.join(scratch, STORE), "PRAGMA integrity_check;"],
                       capture_output=True, text=True)
    return (r.stdout + r.stderr).strip()


def repair_lines(stderr):
    return [l for l in stderr.splitlines() if any(w in l for w in REPAIR_WORDS)]


def level_rule(last, store_level, store_tutorials):
    """Checks the stored progress against the last complete trace line.

    The level number is committed inside the frame of the next-level tap and
    that frame's trace line is written after the frame, so a kill between the
    two leaves the store one level ahead of the trace, and only then: the
    last traced frame shows SUCCESS (the tap is made on the win panel). The
    finished-tutorial count is raised in the same frame, just before.
    """
    lt, tt, st = last.get("level"), last.get("tutorialCount"), last.get("status")
    if store_level == lt and store_tutorials in (tt, tt + 1 if st == "SUCCESS" else tt):
        return None
    if store_level == lt + 1 and st == "SUCCESS" and store_tutorials in (tt, tt + 1):
        return None
    return (f"store has level {store_level}, tutotialCount {store_tutorials}; the last traced frame "
            f"({last.get('frame')}) shows level {lt}, tutorialCount {tt}, status {st}")


def crash_rounds(args, data, env, workdir):
    failures = []
    prev = None  # level stored after the previous round
    for r in range(args.rounds):
        rng = random.Random(args.seed * 7919 + r)
        after_win = rng.random() < 0.5
        # After a win: some frames past the first SUCCESS frame, spanning the
        # bot's next-level tap (it waits for the panel to settle), then a
        # moment more so that the kill lands anywhere inside a frame.
        win_frames = rng.randint(40, 130)
        delay = rng.uniform(0.0, 0.03) if after_win else rng.uniform(0.05, args.max_delay)
        game_seed = rng.getrandbits(31)
        trace = os.path.join(workdir, "trace.jsonl")
        cmd = [args.bin, "--headless", "--fps", "60", "--seed", str(game_seed), "--autoplay",
               "--data-dir", data, "--trace", trace]
        st = {"win_frame": None, "win_at": None, "first_level": None}

        def on_line(pid, line):
            if st["first_level"] is None and line.get("level") is not None:
                st["first_level"] = line["level"]
            if st["win_frame"] is None and line.get("status") == "SUCCESS":
                st["win_frame"] = line["frame"]
            return None

        def on_tick(pid, elapsed, outcome):
            # Kill on a clock, not on a trace line, so the kill lands anywhere
            # inside a frame, the store's writes included.
            if after_win:
                if (st["win_at"] is None and st["win_frame"] is not None and outcome.last
                        and outcome.last["frame"] >= st["win_frame"] + win_frames):
                    st["win_at"] = elapsed
                start = st["win_at"]
                if start is None and elapsed > 90:
                    start = elapsed  # no win in sight: kill anyway
                return "kill" if start is not None and elapsed >= start + delay else None
            return "kill" if elapsed >= delay else None

        out = runwatch.run(cmd, trace, os.path.join(workdir, "round"), env=env, on_line=on_line,
                           on_tick=on_tick, poll=0.005)
        lines = runwatch.read_trace(trace) if os.path.exists(trace) else []
        traced = [l for l in lines if l.get("level") is not None]
        how = f"{win_frames} frames after a win" if after_win else "on a timer"
        problems = []
        problem = out.problem()
        if problem:
            problems.append(problem)
        elif not out.killed:
            problems.append("the game ended before the kill")

        check = integrity(data, os.path.join(workdir, "copy"))
        if check is not None and check != "ok":
            problems.append(f"integrity check: {check}")
        code, err, values = stored(args.bin, data, env)
        if code != 0 or values is None:
            problems.append(f"--print-settings failed ({code}): {err[-500:]}")
            values = {}
        if repair_lines(err):
            problems.append("the store needed repair: " + " | ".join(repair_lines(err)))
        level, tutorials = values.get("level"), values.get("tutotialCount")
        if traced:
            why = level_rule(traced[-1], level, tutorials)
            if why:
                problems.append(why)
            if prev is not None and st["first_level"] != prev:
                problems.append(f"the run started at level {st['first_level']}, the store had {prev}")
        elif level != prev:
            problems.append(f"killed before any level was traced, yet the store went from {prev} to {level}")
        if prev is not None and (level is None or level < prev):
            problems.append(f"progress went back from level {prev} to {level}")

        last = traced[-1] if traced else {}
        print(f"round {r + 1:2}: killed {how} after {out.elapsed:5.1f} s at frame "
              f"{lines[-1]['frame'] if lines else '-':>5}; traced level {last.get('level', '-')} "
              f"({last.get('status', '-')}), stored level {level}, tutotialCount {tutorials}, "
              f"integrity {check or 'not checked'}: {'ok' if not problems else 'FAILED'}", flush=True)
        for p in problems:
            print("    " + p)
            failures.append(f"round {r + 1}: {p}")
        if problems:
            print("--- end of the game's stderr ---\n" + out.stderr[-3000:])
        prev = level
    return failures, prev


def damaged_start(args, data, env, workdir, name, damage):
    """A damaged store is moved aside with a warning and the game still starts."""
    d = os.path.join(workdir, f"damaged-{name}")
    shutil.rmtree(d, ignore_errors=True)
    shutil.copytree(data, d)
    for extra in ("-wal", "-shm"):
        if os.path.exists(os.path.join(d, STORE + extra)):
            os.remove(os.path.join(d, STORE + extra))
    damage(os.path.join(d, STORE))
    trace = os.path.join(d, "trace.jsonl")
    cmd = [args.bin, "--headless", "--fps", "60", "--frames", "300", "--data-dir", d, "--trace", trace]
    out = runwatch.run(cmd, trace, os.path.join(d, "run"), env=env)
    problems = []
    if out.problem():
        problems.append(out.problem())
    warned = [l for l in out.stderr.splitlines() if "damaged" in l]
    if not warned:
        problems.append("no warning that the store was damaged")
    aside = glob.glob(os.path.join(d, STORE + ".broken-*"))
    if not [a for a in aside if not a.endswith(("-wal", "-journal"))]:
        problems.append("the damaged file was not moved aside")
    statuses = {l.get("status") for l in runwatch.read_trace(trace)} if os.path.exists(trace) else set()
    if "MENU" not in statuses:
        problems.append(f"the menu was not reached (states traced: {sorted(map(str, statuses))})")
    code, err, values = stored(args.bin, d, env)
    if code != 0 or repair_lines(err) or (values or {}).get("level") != 1:
        problems.append(f"the fresh store does not reopen cleanly at level 1 ({code}, {values}, {err[-300:]})")
    print(f"{name} store: {'ok' if not problems else 'FAILED'}; warning: {warned[0] if warned else '-'}")
    for p in problems:
        print("    " + p)
    return [f"{name} store: {p}" for p in problems]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--rounds", type=int, default=20)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--workdir")
    ap.add_argument("--max-delay", type=float, default=20.0, help="latest kill on the timer, seconds")
    args = ap.parse_args()

    workdir = args.workdir or tempfile.mkdtemp(prefix="stillshot-crash-")
    os.makedirs(workdir, exist_ok=True)
    data = os.path.join(workdir, "data")
    shutil.rmtree(data, ignore_errors=True)
    env = runwatch.sanitizer_env()

    failures, level = crash_rounds(args, data, env, workdir)
    passed = args.rounds - len({f.split(":")[0] for f in failures})
    print(f"\n{passed} of {args.rounds} rounds passed; progress reached level {level}\n")

    rng = random.Random(args.seed)

    def truncate(path):
        size = os.path.getsize(path)
        with open(path, "r+b") as f:
            f.truncate(size // 2)

    def garbage(path):
        with open(path, "wb") as f:
            f.write(bytes(rng.getrandbits(8) for _ in range(3 * 4096)))

    failures += damaged_start(args, data, env, workdir, "truncated", truncate)
    failures += damaged_start(args, data, env, workdir, "garbage", garbage)

    if failures:
        print("\nCRASH SAFETY FAILED:\n  " + "\n  ".join(failures))
        return 1
    print("\ncrash safety passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
