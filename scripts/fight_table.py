#!/usr/bin/env python3
"""How fair the fights are, from traces of headless runs (see fight_table.sh).

For each shipped level, over the autoplay runs and over the walk-forward runs:
  attack m   median distance between an enemy and the player when the enemy
             first attacks in an attempt at the level
  overlap    frames of play in which two living bodies (player or enemy
             capsules) overlap by more than 2 cm: player-enemy / enemy-enemy
  hits       bullets whose path met their target's body, how many of those
             hit it and the share in percent: the enemies' (against the
             player's capsule), then the player's (against a living enemy's
             chest and head)
  wait s     longest stretch a patrolling enemy stood short of its point
             (also over the parked runs: 90 s with the player circling at
             the start, out of reach of most enemies)

A trace without the per-shot or patrol fields (an older build) shows n/a
for what needs them.

Usage: fight_table.py --bot TRACE... --walk TRACE... [--park TRACE...]
"""
import argparse
import json
import math
import statistics
from collections import defaultdict

PLAYER_R, ENEMY_R, HEIGHT = 0.35, 0.30, 1.8
OVERLAP = 0.02
# Cores the paths are tested against: inside what every pose covers.
PLAYER_CORE = (0.0, 1.8, 0.30)      # from, to (above the feet), radius
ENEMY_CORE = (1.0, 1.8, 0.12)
STANDING = 0.05  # m/s: slower counts as standing


def flat(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


def seg_seg(p0, p1, q0, q1):
    """Closest distance between segments p0p1 and q0q1 (3D)."""
    def sub(a, b): return [a[i] - b[i] for i in range(3)]
    def dot(a, b): return sum(a[i] * b[i] for i in range(3))
    d1, d2, r = sub(p1, p0), sub(q1, q0), sub(p0, q0)
    a, e, f = dot(d1, d1), dot(d2, d2), dot(d2, r)
    if a < 1e-12 and e < 1e-12:
        return math.dist(p0, q0)
    if a < 1e-12:
        s, t = 0.0, min(max(f / e, 0), 1)
    else:
        c = dot(d1, r)
        if e < 1e-12:
            t, s = 0.0, min(max(-c / a, 0), 1)
        else:
            b = dot(d1, d2)
            den = a * e - b * b
            s = min(max((b * f - c * e) / den, 0), 1) if den > 1e-12 else 0.0
            t = (b * s + f) / e
            if t < 0:
                t, s = 0.0, min(max(-c / a, 0), 1)
            elif t > 1:
                t, s = 1.0, min(max((b - c) / a, 0), 1)
    cp = [p0[i] + d1[i] * s for i in range(3)]
    cq = [q0[i] + d2[i] * t for i in range(3)]
    return math.dist(cp, cq)


def meets(p0, p1, foot, core):
    lo, hi, r = core
    return seg_seg(p0, p1, [foot[0], foot[1] + lo, foot[2]], [foot[0], foot[1] + hi, foot[2]]) < r


class Level:
    def __init__(self):
        self.attacks = []
        self.overlap_pe = 0
        self.overlap_ee = 0
        self.should = {'Player': 0, 'Enemy': 0}  # by the tag the bullet may damage
        self.did = {'Player': 0, 'Enemy': 0}
        self.shots_known = False
        self.wait = 0.0
        self.wait_known = False


def read(path, table):
    attempt = None       # (template, attempt number)
    attacked = set()
    tracks = {}          # shot id -> [template, last pos, should, hit]
    waits = defaultdict(float)
    last_pos = {}
    for line in open(path):
        j = json.loads(line)
        for a in j.get('analytics', []):
            if a['op'] == 'levelStarted':
                attempt = j.get('template')
                attacked = set()
                waits.clear()
                last_pos.clear()
        tpl = j.get('template')
        if j.get('status') != 'PLAY' or not tpl or not j.get('player') or attempt != tpl:
            continue
        lv = table[tpl]
        player = j['player']
        ppos = player['pos']
        enemies = [e for e in j.get('enemies', []) if e.get('pos') is not None]
        living = [e for e in enemies if not e.get('dead')]
        dt = j.get('dt') or 0.0

        for e in enemies:
            if e.get('state') == 'attack' and e['name'] not in attacked:
                attacked.add(e['name'])
                lv.attacks.append(math.dist(e['pos'], ppos))

        if not player.get('dead'):
            if any(flat(e['pos'], ppos) < PLAYER_R + ENEMY_R - OVERLAP and abs(e['pos'][1] - ppos[1]) < HEIGHT
                   for e in living):
                lv.overlap_pe += 1
        if any(flat(a['pos'], b['pos']) < 2 * ENEMY_R - OVERLAP and abs(a['pos'][1] - b['pos'][1]) < HEIGHT
               for i, a in enumerate(living) for b in living[i + 1:]):
            lv.overlap_ee += 1

        if 'shots' in j:
            lv.shots_known = True
            for s in j['shots']:
                t = tracks.get(s['id'])
                if t is None:
                    tracks[s['id']] = [tpl, s['pos'], False, s['hit'], s['tag']]
                    continue
                p0, p1 = t[1], s['pos']
                if s['tag'] == 'Player':
                    t[2] = t[2] or (not player.get('dead') and meets(p0, p1, ppos, PLAYER_CORE))
                else:
                    t[2] = t[2] or any(meets(p0, p1, e['pos'], ENEMY_CORE) for e in living)
                t[1], t[3] = p1, t[3] or s['hit']

        for e in enemies:
            name = e['name']
            prev = last_pos.get(name)
            last_pos[name] = e['pos']
            if e.get('state') != 'patrol' or prev is None or dt <= 0:
                waits[name] = 0.0
                continue
            if 'reached' in e:
                lv.wait_known = True
            standing = math.dist(prev, e['pos']) / dt < STANDING
            if standing and e.get('reached') is False:
                waits[name] += dt
                lv.wait = max(lv.wait, waits[name])
            else:
                waits[name] = 0.0
    for tpl, _, should, hit, tag in tracks.values():
        if should and tag in table[tpl].should:
            table[tpl].should[tag] += 1
            table[tpl].did[tag] += 1 if hit else 0


def cell_attack(lv):
    return f"{statistics.median(lv.attacks):5.2f}" if lv.attacks else "   - "


def cell_hits(lv):
    """The enemies' shots at the player, then the player's at the enemies."""
    if not lv.shots_known:
        return f"{'n/a':^9s} {'n/a':^9s}"
    out = []
    for tag in ('Player', 'Enemy'):
        n, k = lv.should[tag], lv.did[tag]
        out.append(f"{k:3d}/{n:<3d}{100 * k / n:3.0f}" if n else f"{'-':^9s}")
    return " ".join(out)


def cell_wait(lv):
    return f"{lv.wait:5.1f}" if lv.wait_known else "  n/a"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bot', nargs='*', default=[])
    ap.add_argument('--walk', nargs='*', default=[])
    ap.add_argument('--park', nargs='*', default=[])
    args = ap.parse_args()
    bot, walk, park = defaultdict(Level), defaultdict(Level), defaultdict(Level)
    for p in args.bot:
        read(p, bot)
    for p in args.walk:
        read(p, walk)
    for p in args.park:
        read(p, park)
    names = sorted(set(bot) | set(walk) | set(park), key=lambda n: (not n.startswith('L'), n))
    total_b, total_w, total_p = Level(), Level(), Level()
    for t, parts in ((total_b, bot), (total_w, walk), (total_p, park)):
        for lv in parts.values():
            t.attacks += lv.attacks
            t.overlap_pe += lv.overlap_pe
            t.overlap_ee += lv.overlap_ee
            for tag in t.should:
                t.should[tag] += lv.should[tag]
                t.did[tag] += lv.did[tag]
            t.shots_known |= lv.shots_known
            t.wait = max(t.wait, lv.wait)
            t.wait_known |= lv.wait_known
    print("       |      autoplay bot (seeds)                            |      walk forward, never shooting                    | parked 90 s")
    print("level  | attack m | overlap   | hits: enemy's  player's | wait s | attack m | overlap   | hits: enemy's  player's | wait s | overlap   | wait s")
    rows = [(n, bot.get(n, Level()), walk.get(n, Level()), park.get(n, Level())) for n in names]
    rows.append(("all", total_b, total_w, total_p))
    for n, b, w, p in rows:
        cells = []
        for lv in (b, w):
            cells.append(f"  {cell_attack(lv)}  | {lv.overlap_pe:4d}/{lv.overlap_ee:<4d} |    {cell_hits(lv):19s}  | {cell_wait(lv)} ")
        cells.append(f" {p.overlap_pe:4d}/{p.overlap_ee:<4d} | {cell_wait(p)}")
        print(f"{n:6s} |" + "|".join(cells))


if __name__ == '__main__':
    main()
