"""Autoplays many levels under the sanitizers and watches resident memory.

Usage: soak.py --bin STILLSHOT [--levels 100] [--seed 1] [--workdir DIR]
See scripts/soak.sh for the rule it applies.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import runwatch  # noqa: E402

MIB = 1024.0


def decade_table(rss_at_level, last_level):
    rows = []
    for lo in range(1, last_level + 1, 10):
        hi = min(lo + 9, last_level)
        values = [rss_at_level[l] for l in range(lo, hi + 1) if l in rss_at_level]
        if values:
            rows.append((lo, hi, min(values), statistics.median(values), max(values)))
    return rows


def check_cycle(levels_seen):
    """Whether the templates repeat once the first cycle of normal levels is done.

    levels_seen maps a level number to (template, tutorialCount) as first
    traced. The normal levels start where the tutorial count stops rising.
    """
    numbers = sorted(l for l in levels_seen if levels_seen[l][0] is not None)
    if not numbers:
        return False, "no level was traced with a template"
    final_tutorials = levels_seen[numbers[-1]][1]
    first_normal = next(l for l in numbers if levels_seen[l][1] == final_tutorials)
    normal = [l for l in numbers if l >= first_normal]
    cycle = len({levels_seen[l][0] for l in normal})
    past = [l for l in normal if l - cycle >= first_normal]
    if not past:
        return False, (f"{len(normal)} normal levels from level {first_normal}: "
                       f"never got past the first cycle of {cycle} templates")
    wrong = [l for l in past if levels_seen[l][0] != levels_seen[l - cycle][0]]
    if wrong:
        l = wrong[0]
        return False, (f"level {l} plays {levels_seen[l][0]}, but level {l - cycle} "
                       f"played {levels_seen[l - cycle][0]} (cycle of {cycle})")
    return True, (f"{cycle} normal templates from level {first_normal}; level "
                  f"{first_normal + cycle} plays {levels_seen[first_normal + cycle][0]} again; "
                  f"{len(past)} levels past the first cycle all repeat it")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--levels", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--workdir")
    ap.add_argument("--margin-pct", type=float, default=5.0)
    ap.add_argument("--margin-mib", type=float, default=8.0)
    args = ap.parse_args()

    workdir = args.workdir or tempfile.mkdtemp(prefix="stillshot-soak-")
    data = os.path.join(workdir, "data")
    shutil.rmtree(data, ignore_errors=True)
    trace = os.path.join(workdir, "trace.jsonl")
    cmd = [args.bin, "--headless", "--fps", "60", "--seed", str(args.seed), "--autoplay",
           "--levels", str(args.levels), "--data-dir", data, "--trace", trace]
    print("running:", " ".join(cmd), flush=True)

    rss_at_level = {}  # level -> VmRSS (KiB) on the first frame traced at that level
    peak_in_level = {}  # level -> highest VmRSS sampled on the timer while it was played
    levels_seen = {}
    state = {"level": None, "hwm": 0, "next_sample": 0.0}

    def on_line(pid, line):
        level = line.get("level")
        if level is None:
            return None
        if level not in levels_seen:
            levels_seen[level] = (line.get("template"), line.get("tutorialCount"))
        elif levels_seen[level][0] is None and line.get("template") is not None:
            levels_seen[level] = (line.get("template"), line.get("tutorialCount"))
        if level != state["level"]:
            state["level"] = level
            if pid is not None:
                rss = runwatch.proc_status_kib(pid, "VmRSS")
                hwm = runwatch.proc_status_kib(pid, "VmHWM")
                if rss is not None:
                    rss_at_level.setdefault(level, rss)
                if hwm is not None:
                    state["hwm"] = max(state["hwm"], hwm)
                if level % 10 == 0:
                    print(f"  level {level}: frame {line.get('frame')}, VmRSS {rss / MIB:.1f} MiB",
                          flush=True)
        return None

    def on_tick(pid, elapsed, outcome):
        if elapsed < state["next_sample"] or state["level"] is None:
            return None
        state["next_sample"] = elapsed + 1.0
        rss = runwatch.proc_status_kib(pid, "VmRSS")
        if rss is not None:
            lvl = state["level"]
            peak_in_level[lvl] = max(peak_in_level.get(lvl, 0), rss)
        return None

    out = runwatch.run(cmd, trace, workdir, env=runwatch.sanitizer_env(), on_line=on_line,
                       on_tick=on_tick)
    failures = []
    problem = out.problem()
    if problem:
        failures.append(problem)
        if out.backtrace:
            print(out.backtrace)
        print("--- end of the game's stderr ---")
        print(out.stderr[-4000:])

    last_level = max(rss_at_level) if rss_at_level else 0
    print(f"\n{out.lines} frames in {out.elapsed:.0f} s; last level traced {last_level}; "
          f"peak VmHWM seen {state['hwm'] / MIB:.1f} MiB")
    print("\nVmRSS at the start of each level, per 10 levels (MiB), and the highest timer sample:")
    print(f"{'levels':>9} {'min':>8} {'median':>8} {'max':>8} {'peak':>8}")
    for lo, hi, mn, med, mx in decade_table(rss_at_level, last_level):
        peak = max((peak_in_level.get(l, 0) for l in range(lo, hi + 1)), default=0)
        shown = f"{peak / MIB:>8.1f}" if peak else f"{'-':>8}"
        print(f"{lo:>4}-{hi:<4} {mn / MIB:>8.1f} {med / MIB:>8.1f} {mx / MIB:>8.1f} {shown}")

    expected_last = args.levels + 1  # the level number after the last finished level
    if not problem and last_level != expected_last:
        failures.append(f"the run ended at level {last_level}, not {expected_last}")

    # Memory rule: the level-start VmRSS of the last ten levels (median) may
    # exceed that of levels 11-20 (median, after the first levels' warm-up:
    # caches, pools, the sanitizer's quarantine filling) by at most the
    # larger of margin-pct percent and margin-mib MiB.
    if args.levels >= 30:
        early = [rss_at_level[l] for l in range(11, 21) if l in rss_at_level]
        late = [rss_at_level[l] for l in range(args.levels - 9, args.levels + 1) if l in rss_at_level]
        if len(early) >= 5 and len(late) >= 5:
            e, l = statistics.median(early), statistics.median(late)
            allowed = max(e * args.margin_pct / 100.0, args.margin_mib * MIB)
            verdict = "ok" if l - e <= allowed else "GROWS"
            print(f"\nmemory rule: median(levels {args.levels - 9}-{args.levels}) - median(levels 11-20) "
                  f"<= max({args.margin_pct:g}%, {args.margin_mib:g} MiB): "
                  f"{l / MIB:.1f} - {e / MIB:.1f} = {(l - e) / MIB:+.1f} MiB, allowed {allowed / MIB:.1f} "
                  f"MiB: {verdict}")
            if verdict != "ok":
                failures.append("resident memory grows from level to level")
        else:
            failures.append("too few memory samples for the growth rule")
    else:
        print("\nmemory rule: needs at least 30 levels (compares levels 11-20 with the last ten)")

    ok, why = check_cycle(levels_seen)
    print(f"template cycle: {why}")
    if not ok and args.levels >= 13:
        failures.append(why)

    if failures:
        print("\nSOAK FAILED:\n  " + "\n  ".join(failures))
        return 1
    print(f"\nsoak passed: {args.levels} levels, no sanitizer report, exit 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
