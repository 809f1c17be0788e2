#!/usr/bin/env python3
"""Measures the difficulty curve: every level of the game scene against the
human autoplay profile, seeds 1..N, one level per process (the level is
chosen by storing its number first), at most 10 tries each. Summarises the
traces into docs/difficulty.md.

    python3 scripts/difficulty.py --bin build/stillshot --content content --seeds 20
"""
import argparse
import concurrent.futures as futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

FPS = 60
MAX_TRIES = 10


def levels_of(content):
    """(stored level, stored tutorial count, template file) of every level."""
    scene = json.load(open(os.path.join(content, "scenes", "game.json")))
    names = None
    for node in scene["nodes"]:
        for c in node.get("components", []):
            if c.get("type") == "LevelManager":
                names = [ref.split(":")[0] for ref in c["levels"]]
    tutorials = 0
    out = []
    for i, name in enumerate(names):
        level = json.load(open(os.path.join(content, name)))
        props = next(c for c in level["components"] if c["type"] == "LevelProperties")
        if props.get("isTutorial"):
            out.append((i + 1, i, level["name"], True))
            tutorials += 1
        else:
            out.append((i + 1, tutorials, level["name"], False))
    return out


def summarise(trace):
    """Per try of the level: outcome, game and real seconds, health left,
    shots, kills, headshots, coins earned."""
    tries = []
    cur = None
    for line in open(trace):
        j = json.loads(line)
        if cur is not None and j.get("status") == "PLAY":
            cur["game"] += j.get("dt") or 0
            cur["frames"] += 1
        if cur is not None:
            ev = j.get("events") or []
            cur["shots"] += ev.count("OnFired") if cur["frames"] else 0
            cur["kills"] += ev.count("coinsForKill") + ev.count("coinsForHeadshot")
            cur["headshots"] += ev.count("coinsForHeadshot")
            if j.get("earned") is not None:
                cur["coins"] = j["earned"]
        for a in j.get("analytics") or []:
            op = a["op"]
            if op in ("levelStarted", "tutorialStepStarted"):
                cur = {"game": 0.0, "frames": 0, "shots": 0, "kills": 0, "headshots": 0, "coins": 0.0}
            elif op in ("levelCompleted", "tutorialStepCompleted", "levelFailed", "tutorialStepFailed") and cur:
                cur["won"] = "Completed" in op
                cur["health"] = (j.get("player") or {}).get("health") or 0
                cur["earnedAtEnd"] = j.get("earned")
                tries.append(cur)
                cur = None
    # Coins are counted up to the result panel of each try (the win bonus
    # arrives with the win, in the same frame).
    return tries


def play(binary, content, level, tutorials, seed, name):
    data = tempfile.mkdtemp(prefix="difficulty-")
    try:
        subprocess.run([binary, "--content", content, "--data-dir", data, "--set-int", f"level={level}",
                        "--set-int", f"tutotialCount={tutorials}"], check=True, stdout=subprocess.DEVNULL)
        trace = os.path.join(data, "trace.jsonl")
        start = time.time()
        subprocess.run([binary, "--content", content, "--headless", "--fps", str(FPS), "--seed", str(seed),
                        "--autoplay", "--autoplay-skill", "human", "--levels", "1", "--data-dir", data,
                        "--trace", trace], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
        tries = summarise(trace) if os.path.exists(trace) else []
        return {"template": name, "level": level, "seed": seed, "tries": tries[:MAX_TRIES], "wall": time.time() - start}
    finally:
        shutil.rmtree(data, ignore_errors=True)


def mean(xs):
    return sum(xs) / len(xs) if xs else 0.0


def table(levels, results, seeds, price):
    rows = []
    head = ("| # | level | first-try wins | tries to win | health left | time to win, game s | real s | "
            "headshots | shots per kill | coins per try | upgrade affordable |")
    rows.append(head)
    rows.append("|" + "---|" * 11)
    curve = []
    for level, tutorials, name, tutorial in levels:
        runs = [r for r in results if r["template"] == name]
        if not runs:
            continue
        first = [r["tries"][0]["won"] for r in runs if r["tries"]]
        wins = [next((i + 1 for i, t in enumerate(r["tries"]) if t["won"]), None) for r in runs]
        won_tries = [r["tries"][i - 1] for r, i in zip(runs, wins) if i]
        all_tries = [t for r in runs for t in r["tries"]]
        kills = sum(t["kills"] for t in all_tries)
        heads = sum(t["headshots"] for t in all_tries)
        shots = sum(t["shots"] for t in all_tries)
        coins = [t["coins"] for t in all_tries]
        # The upgrade's first price against what the level pays until it is won.
        paid = [sum(t["coins"] for t in r["tries"][:i]) for r, i in zip(runs, wins) if i]
        afford = sum(1 for p in paid if p >= price)
        rate = 100.0 * sum(first) / len(runs) if runs else 0
        curve.append((name, rate, tutorial, min((t["game"] for t in won_tries), default=0)))
        never = sum(1 for i in wins if not i)
        rows.append(
            f"| {level} | {name}{' (tutorial)' if tutorial else ''} | {rate:.0f}% | "
            f"{mean([i for i in wins if i]):.2f}{f' ({never} never)' if never else ''} | "
            f"{mean([t['health'] for t in won_tries]):.0f} | "
            f"{mean([t['game'] for t in won_tries]):.1f} (min {min((t['game'] for t in won_tries), default=0):.1f}) | "
            f"{mean([t['frames'] / FPS for t in won_tries]):.1f} | "
            f"{(100.0 * heads / kills) if kills else 0:.0f}% | {(shots / kills) if kills else 0:.2f} | "
            f"{mean(coins):.0f} | {100.0 * afford / len(runs) if runs else 0:.0f}% |")
    return rows, curve


def check(curve):
    """The rules of the curve, as lines of text; empty when it holds."""
    problems = []
    normal = [(n, r) for n, r, tut, _ in curve if not tut]
    for n, r, tut, _ in curve:
        if tut and r < 95:
            problems.append(f"{n}: a tutorial won at the first try only {r:.0f}% of the time (wanted >= 95%)")
    if normal and normal[0][1] < 95:
        problems.append(f"{normal[0][0]}: the first normal level won at the first try {normal[0][1]:.0f}% (wanted >= 95%)")
    if normal and not 50 <= normal[-1][1] <= 70:
        problems.append(f"{normal[-1][0]}: the last level won at the first try {normal[-1][1]:.0f}% (wanted 50-70%)")
    for (a, ra), (b, rb) in zip(normal, normal[1:]):
        if rb > ra + 10:
            problems.append(f"{b}: {rb:.0f}% after {ra:.0f}% at {a}, a rise of more than 10 points")
    for n, _, _, fastest in curve:
        if 0 < fastest < 5:
            problems.append(f"{n}: won in {fastest:.1f} s of game time (wanted at least 5 s)")
    return problems


def reorder(content, curve):
    """Puts the normal levels after the first in order of falling first-try
    win rate (ties keep their order), in the game scene's level list."""
    path = os.path.join(content, "scenes", "game.json")
    text = open(path).read()
    scene = json.loads(text)
    refs = next(c["levels"] for n in scene["nodes"] for c in n.get("components", []) if c.get("type") == "LevelManager")
    rate = {name: r for name, r, _, _ in curve}
    tutorial = {name for name, _, t, _ in curve if t}
    names = {ref: json.load(open(os.path.join(content, ref.split(":")[0])))["name"] for ref in refs}
    if any(names[ref] not in rate for ref in refs):
        sys.exit("reorder needs every level measured (use --cache after partial runs)")
    tutorials = [ref for ref in refs if names[ref] in tutorial]
    rest = [ref for ref in refs if ref not in tutorials]
    order = tutorials + rest[:1] + sorted(rest[1:], key=lambda ref: -rate[names[ref]])
    old = "".join(f'            "{ref}",\n' for ref in refs).rstrip(",\n")
    new = "".join(f'            "{ref}",\n' for ref in order).rstrip(",\n")
    if old not in text:
        sys.exit("the level list of the game scene is not laid out one entry a line; reorder it by hand")
    open(path, "w").write(text.replace(old, new))
    print("level order: " + " ".join(names[ref] for ref in order))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--content", required=True)
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--out")
    ap.add_argument("--only", help="comma-separated template names to play (no report written)")
    ap.add_argument("--price", type=float, default=None, help="the upgrade's first price (default: from the scene)")
    ap.add_argument("--cache", help="keep the runs in this file; a run with --only replaces just its levels there")
    ap.add_argument("--from-cache", action="store_true", help="play nothing: report what --cache holds")
    ap.add_argument("--reorder", action="store_true",
                    help="rewrite the game scene's level list: tutorials and the first normal level stay first, "
                         "the rest go by first-try win rate, highest first")
    a = ap.parse_args()
    levels = levels_of(a.content)
    every = list(levels)
    if a.only or a.from_cache:
        keep = set(a.only.split(",")) if a.only else set()
        levels = [lv for lv in levels if lv[2] in keep]
    price = a.price
    if price is None:
        scene = json.load(open(os.path.join(a.content, "scenes", "game.json")))
        price = next(c["costsList"][0] for n in scene["nodes"] for c in n.get("components", [])
                     if c.get("type") == "FocusUpgrade")
    start = time.time()
    results = []
    with futures.ProcessPoolExecutor(max_workers=a.jobs) as pool:
        jobs = [pool.submit(play, a.bin, a.content, lv, tut, seed, name)
                for lv, tut, name, _ in levels for seed in range(1, a.seeds + 1)]
        for j in futures.as_completed(jobs):
            results.append(j.result())
    elapsed = time.time() - start
    shown = levels
    if a.cache:
        played = {lv[2] for lv in levels}
        if os.path.exists(a.cache):
            results += [r for r in json.load(open(a.cache)) if r["template"] not in played]
        with open(a.cache, "w") as f:
            json.dump(results, f)
        shown = every
        meta = a.cache + ".meta"
        if not a.only and not a.from_cache:
            with open(meta, "w") as f:
                json.dump({"elapsed": elapsed, "jobs": a.jobs}, f)
        elif a.from_cache and os.path.exists(meta):
            m = json.load(open(meta))
            elapsed, a.jobs = m["elapsed"], m["jobs"]
    rows, curve = table(shown, results, a.seeds, price)
    if a.reorder:
        reorder(a.content, curve)
    problems = check(curve)
    text = ["# Difficulty", "",
            f"Every level against the human autoplay profile (`--autoplay-skill human`), seeds 1 to {a.seeds}, "
            f"at most {MAX_TRIES} tries a level, each level played from a fresh store in its own process.", "",
            "- first-try wins: share of seeds that won the level at the first try",
            "- tries to win: mean over the seeds that won it (\"never\": not won in ten tries)",
            "- health left, time to win (game seconds: scaled by slow motion; real seconds: as a person waits): the winning try",
            "- headshots: share of kills that were headshots; shots per kill: taps that fired, over kills (every try)",
            f"- coins per try: coins a try earned (kills, headshots, the win); upgrade affordable: share of seeds whose "
            f"coins, until the level was won, cover the focus upgrade's first price ({price:.0f})", ""]
    text += rows
    text += ["", "Curve: " + ("holds" if not problems else "does not hold:")]
    text += [f"- {p}" for p in problems]
    text += ["", f"Made by `bash scripts/difficulty.sh {a.seeds}` ({len(results)} runs in {elapsed:.0f} s on "
                 f"{a.jobs} processes)."]
    out = "\n".join(text) + "\n"
    print(out)
    if a.out and not a.only and not a.reorder:
        with open(a.out, "w") as f:
            f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
