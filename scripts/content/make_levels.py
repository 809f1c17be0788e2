#!/usr/bin/env python3
"""Writes the level templates under content/levels/ from the layouts below.

Every level is one template with a LevelProperties and a NavSurface on its
root (the navigation mesh is rebuilt from the level's "Ground" colliders
whenever it is cloned), its geometry as plain boxes and wedges on the "Ground"
layer, its look spline along the walking direction, its sky, and its enemies
as instances of the enemy prefabs. The player stands at the origin facing +Z,
so every layout starts there and runs toward +Z.

The look follows one rule: pale geometry, one warm accent per level (crates,
trims), enemies in strong colours. Difficulty rises through the list: more
enemies, more kinds, longer reach and quicker guns.

    python3 scripts/content/make_levels.py          # writes every level
    python3 scripts/content/make_levels.py l03 t1   # only these (by their place in the cycle)
    python3 scripts/content/make_levels.py --out /tmp/c/levels l03   # elsewhere
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the checkout free of __pycache__
sys.path.insert(0, os.path.dirname(__file__))
from contentjson import r, vec, write  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT_DIR = os.path.join(ROOT, "content", "levels")

FLOOR = "#c9c3b8"
FLOOR_TRIM = "#d6d1c7"
WALL = "#e4e0d8"
WALL_SHADE = "#dedad2"
LEDGE = "#d3cdc2"
GRID = 0.5
# The dark band at the foot of every wall: it draws the floor's outline.
SKIRT = "#9d968b"
SKIRT_HEIGHT = 0.22
SKIRT_DEPTH = 0.03

HAND = "mixamorig:Hips/mixamorig:Spine/mixamorig:RightArm/mixamorig:RightForeArm/mixamorig:RightHand"
HEAD = "mixamorig:Hips/mixamorig:Spine/mixamorig:Head"
KINDS = {
    "pistol": ("prefabs/enemies/enemy_pistol.json", "Pistol"),
    "shotgun": ("prefabs/enemies/enemy_shotgun.json", "Shotgun"),
    "helmet": ("prefabs/enemies/enemy_helmet.json", "Pistol"),
    "armored": ("prefabs/enemies/enemy_armored.json", "Shotgun"),
}


def renderer(colour, mesh="box", shadows=True, emission=0):
    material = {"color": colour, "specular": 0.08}
    if emission:
        material["emission"] = emission
    c = {"type": "MeshRenderer", "mesh": mesh, "material": material}
    if not shadows:
        c["castShadows"] = False
    return c


class Level:
    def __init__(self, name, title, slowable=True, tutorial=False, accent="#f29b38",
                 sky=("#5f9fe0", "#e4eef6"), difficulty=None):
        self.name = name
        self.title = title
        self.slowable = slowable
        self.tutorial = tutorial
        self.accent = accent
        self.sky = sky
        self.difficulty = difficulty or {}
        self.geometry = []
        self.decor = []
        self.enemies = []
        self.extra = []
        self.scripts = []
        self.spline = []
        self.counts = {}
        self.areas = []

    # ---- geometry ----
    def _name(self, base):
        self.counts[base] = self.counts.get(base, 0) + 1
        return f"{base}{self.counts[base]}"

    def box(self, base, x0, x1, z0, z1, y0, y1, colour, collide=True, target=None, rotation=None):
        x0, x1 = sorted((x0, x1))
        z0, z1 = sorted((z0, z1))
        node = {"name": self._name(base)}
        comps = [renderer(colour)]
        if collide:
            node["layer"] = "Ground"
            comps.append({"type": "BoxCollider"})
        node["position"] = vec((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
        if rotation:
            node["rotation"] = vec(*rotation)
        node["scale"] = vec(x1 - x0, y1 - y0, z1 - z0)
        node["components"] = comps
        (self.geometry if target is None else target).append(node)
        return node

    def floor(self, x0, x1, z0, z1, y=0.0, colour=FLOOR):
        """A slab whose top is at `y`."""
        return self.box("Floor", x0, x1, z0, z1, y - 0.5, y, colour)

    def wall(self, x0, x1, z0, z1, h=3.0, y=0.0, colour=WALL):
        return self.box("Wall", x0, x1, z0, z1, y, y + h, colour)

    def crate(self, x, z, w=1.0, d=1.0, h=1.0, y=0.0, colour=None):
        """Cover: a box standing on the floor, in the level's accent colour."""
        return self.box("Crate", x - w / 2, x + w / 2, z - d / 2, z + d / 2, y, y + h, colour or self.accent)

    def ledge(self, x0, x1, z0, z1, h, colour=LEDGE):
        """A raised platform, solid down to the floor."""
        return self.box("Ledge", x0, x1, z0, z1, 0, h, colour)

    def ramp(self, x0, x1, z_low, z_high, h, y=0.0, colour=LEDGE):
        """A wedge rising from height `y` at z_low to y + h at z_high."""
        x0, x1 = sorted((x0, x1))
        flip = z_high < z_low
        node = {"name": self._name("Ramp"), "layer": "Ground",
                "position": vec((x0 + x1) / 2, y + h / 2, (z_low + z_high) / 2)}
        if flip:
            node["rotation"] = [0, 180, 0]
        node["scale"] = vec(x1 - x0, h, abs(z_high - z_low))
        node["components"] = [renderer(colour, "wedge"), {"type": "MeshCollider", "mesh": "wedge"}]
        self.geometry.append(node)

    def chicane(self, z, x0, x1, gap=1.8, h=3.0):
        """Two staggered walls across a corridor from x0 to x1, 3 m apart, each
        leaving a gap on the other side: nothing beyond them can be seen from
        before them, so the first fight waits until the player has walked in."""
        self.wall(x0, x1 - gap, z, z + 0.4, h)
        self.wall(x0 + gap, x1, z + 3, z + 3.4, h)

    def trim(self, x0, x1, z0, z1, y=0.0, colour=None):
        """A flat painted strip on the floor (no collider): lanes and thresholds."""
        return self.box("Stripe", x0, x1, z0, z1, y, y + 0.02, colour or self.accent, collide=False, target=self.decor)

    def lamp(self, x, z, y=2.4):
        """A glowing strip on the wall face nearest to `x`: reads as a light,
        casts nothing. Walls stand at the edges of the areas, so the strip is
        put against the first area edge on that side."""
        node = {"name": self._name("Lamp"), "position": vec(x, y, z), "scale": [0.12, 0.12, 0.9],
                "components": [renderer("#fff1c9", shadows=False, emission=0.9)]}
        self.decor.append(node)

    def area(self, x0, x1, z0, z1):
        """Walkable floor at height 0; the walls around the union of every area
        are worked out by `enclose`. Corners lie on the half-metre grid."""
        x0, x1 = sorted((x0, x1))
        z0, z1 = sorted((z0, z1))
        self.areas.append((x0, x1, z0, z1))
        self.floor(x0, x1, z0, z1)

    def enclose(self, h=3.0, t=0.4):
        """Walls of thickness `t` just outside the boundary of the areas, one
        box per straight run, and a post in each outer corner."""
        g = GRID
        cells = set()
        for x0, x1, z0, z1 in self.areas:
            for i in range(round(x0 / g), round(x1 / g)):
                for j in range(round(z0 / g), round(z1 / g)):
                    cells.add((i, j))

        def runs(edges):
            out = []
            for line in sorted({e[0] for e in edges}):
                ks = sorted(e[1] for e in edges if e[0] == line)
                start = prev = ks[0]
                for k in ks[1:] + [None]:
                    if k is not None and k == prev + 1:
                        prev = k
                        continue
                    out.append((line, start, prev + 1))
                    if k is not None:
                        start = prev = k
            return out

        # Edges: (line, index, side) where side says on which side the floor is.
        for side in (-1, 1):
            # Walls facing along Z (south/north of the floor).
            edges = {(j + (1 if side > 0 else 0), i) for (i, j) in cells if (i, j + side) not in cells}
            for line, a, b in runs(edges):
                z = line * g
                z0, z1 = (z, z + t) if side > 0 else (z - t, z)
                self.wall(a * g, b * g, z0, z1, h)
                s0, s1 = (z - SKIRT_DEPTH, z) if side > 0 else (z, z + SKIRT_DEPTH)
                self.box("Skirt", a * g, b * g, s0, s1, 0, SKIRT_HEIGHT, SKIRT, collide=False, target=self.decor)
            edges = {(i + (1 if side > 0 else 0), j) for (i, j) in cells if (i + side, j) not in cells}
            for line, a, b in runs(edges):
                x = line * g
                x0, x1 = (x, x + t) if side > 0 else (x - t, x)
                self.wall(x0, x1, a * g, b * g, h)
                s0, s1 = (x - SKIRT_DEPTH, x) if side > 0 else (x, x + SKIRT_DEPTH)
                self.box("Skirt", s0, s1, a * g, b * g, 0, SKIRT_HEIGHT, SKIRT, collide=False, target=self.decor)
        # Outer corners: a grid point with exactly one floor cell around it.
        points = {(i + di, j + dj) for (i, j) in cells for di in (0, 1) for dj in (0, 1)}
        for (i, j) in sorted(points):
            around = [(i - 1, j - 1), (i, j - 1), (i - 1, j), (i, j)]
            inside = [c for c in around if c in cells]
            if len(inside) != 1:
                continue
            ci, cj = inside[0]
            x, z = i * g, j * g
            dx = t if ci < i else -t
            dz = t if cj < j else -t
            self.box("Post", x, x + dx, z, z + dz, 0, h, WALL)

    # ---- actors ----
    def enemy(self, kind, x, z, y=0.0, yaw=180, patrol=0.0, **state):
        prefab, gun = KINDS[kind]
        name = f"E{len(self.enemies) + 1}"
        overrides = {}
        brain = dict(self.difficulty.get("state", {}))
        brain["patrolRadius"] = patrol
        brain.update(state)
        overrides[":StateManager"] = brain
        weapon = self.difficulty.get("weapons", {}).get(gun)
        if weapon:
            overrides[f"{HAND}/{gun}:{gun}"] = weapon
        health = self.difficulty.get("health")
        if health:
            overrides[":EnemyHealth"] = {"startHealth": health, "maxHealth": health}
        node = {"prefab": prefab, "name": name, "position": vec(x, y, z), "rotation": [0, yaw, 0],
                "overrides": overrides}
        self.enemies.append(node)
        return node

    def path(self, *points, y=1.0):
        self.spline = [vec(x, y, z) for x, z in points]

    # ---- output ----
    def template(self):
        props = {"type": "LevelProperties", "isSlowable": self.slowable,
                 "enemies": [f"@Enemies/{e['name']}:Enemy" for e in self.enemies],
                 "lookSpline": "@LookSpline:SplinePath", "isTutorial": self.tutorial}
        components = [props, {"type": "NavSurface", "layers": ["Ground"]},
                      {"type": "Environment", "skyTop": self.sky[0], "skyHorizon": self.sky[1],
                       "ground": "#c9c4ba", "fogStart": 30, "fogEnd": 120}]
        components += self.scripts
        children = [
            {"name": "LookSpline", "components": [{"type": "SplinePath", "points": self.spline, "resolution": 10}]},
            {"name": "Geometry", "children": self.geometry},
        ]
        if self.decor:
            children.append({"name": "Decor", "children": self.decor})
        children += self.extra
        children.append({"name": "Enemies", "children": self.enemies})
        return {"name": self.name, "components": components, "children": children}


# ---------------------------------------------------------------------------
# Difficulty through the cycle: what the enemies of each stage are given.

CYCLE = 30  # normal levels in the cycle


def stage(n, push=0.0):
    """Tuning of the enemies of normal level n (1-based): their reach, pace,
    aim and toughness grow over the cycle. `push` (about -1..1) moves one level
    off the line where its layout alone makes it too easy or too hard."""
    t = min(1.0, max(0.0, (n - 1) / (CYCLE - 1) + 0.08 * push))
    return {
        "state": {"attackRange": r(7 + 3.5 * t), "chaseRange": r(11 + 6 * t), "chaseSpeed": r(3 + 1.4 * t),
                  "patrolSpeed": r(1.4 + 0.5 * t)},
        "weapons": {
            "Pistol": {"timeBetweenAttack": r(1.8 - 0.8 * t), "bulletSpeed": r(13 + 7 * t), "bulletDamage": r(16 + 12 * t)},
            "Shotgun": {"timeBetweenAttack": r(2.6 - 1.0 * t), "bulletSpeed": r(11 + 6 * t), "bulletDamage": r(7 + 5 * t)},
        },
        "health": r(100 + 50 * t) if n >= 6 else None,
    }


# ---------------------------------------------------------------------------
# The layouts.

def t1():
    lv = Level("T1", "Tutorial: the gun", slowable=False, tutorial=True, accent="#f2b134")
    # A walk to the gun, then the dummy down the range.
    lv.area(-2.5, 2.5, -3, 40)
    lv.enclose()
    lv.trim(-2.5, 2.5, 3.9, 4.3)
    lv.box("Pad", -0.5, 0.5, 21.5, 22.5, 0, 0.12, lv.accent)
    lv.trim(-1.4, 1.4, 30.5, 30.8, colour="#e05a3a")
    for z in (5, 13, 21, 29):
        lv.lamp(-2.44, z)
        lv.lamp(2.44, z + 4)
    lv.extra.append({"prefab": "prefabs/props/gun_pickup.json", "name": "GunPickup", "position": [0, 0.8, 22]})
    lv.extra.append({"prefab": "prefabs/props/target_dummy.json", "name": "TargetDummy", "position": [0, 0, 36],
                     "rotation": [0, 180, 0]})
    lv.scripts.append({"type": "TutorialLevel", "gunSkin": "@GunPickup", "target": "@TargetDummy",
                       "targetPos": "@TargetDummy/AimPoint"})
    lv.scripts.append({"type": "TutorialHints", "tutorialLevel": "@:TutorialLevel",
                       "reactionTextTemplate": "prefabs/ui/reaction_text.json:ReactionText"})
    lv.path((0, -1), (0, 16), (0, 38))
    return lv


def t2():
    lv = Level("T2", "Tutorial: the clock", slowable=False, tutorial=True, accent="#5fb7e8",
               difficulty={"state": {"attackRange": 7, "chaseRange": 10},
                           "weapons": {"Pistol": {"bulletDamage": 10, "bulletSpeed": 10}}})
    lv.area(-2.5, 2.5, -3, 44)
    lv.enclose()
    lv.chicane(16, -2.5, 2.5)
    lv.box("Pad", -0.5, 0.5, 6.5, 7.5, 0, 0.12, lv.accent)
    lv.crate(-1.4, 24, 1.2, 1.0, 1.1)
    lv.crate(1.5, 31, 1.0, 1.0, 0.9)
    for z in (4, 20, 28, 36):
        lv.lamp(-2.44, z)
    lv.extra.append({"prefab": "prefabs/props/clock_pickup.json", "name": "ClockPickup", "position": [0, 0.12, 7]})
    lv.scripts.append({"type": "TutorialLevel2", "timeUpgrade": "@ClockPickup",
                       "reactionTextTemplate": "prefabs/ui/reaction_text.json:ReactionText"})
    lv.enemy("pistol", -0.8, 31)
    lv.enemy("pistol", 1.0, 41.5)
    lv.path((0, -1), (0, 18), (0, 42))
    return lv


def l01():
    lv = Level("L01", "Straight", accent="#f29b38", difficulty=stage(1))
    lv.area(-2.5, 2.5, -3, 40)
    lv.enclose()
    lv.chicane(9, -2.5, 2.5)
    lv.chicane(24, -2.5, 2.5)
    lv.crate(-1.5, 5, 1.2, 1.0, 1.0)
    lv.crate(1.6, 17, 1.0, 1.2, 1.2)
    lv.crate(-1.2, 31, 1.6, 0.9, 0.9)
    lv.trim(-2.5, 2.5, 34, 34.3)
    for z in (4, 14, 22, 37):
        lv.lamp(2.44, z)
    lv.enemy("pistol", -0.8, 21)
    lv.enemy("pistol", 0.6, 36)
    lv.path((0, -1), (0, 18), (0, 38))
    return lv


def l02():
    lv = Level("L02", "Dogleg", accent="#ef7d4d", sky=("#6aa6e6", "#e8eff5"), difficulty=stage(2))
    # North, a jog to the right through a wider room, north again.
    lv.area(-2.5, 2.5, -3, 15)
    lv.area(-2.5, 10.5, 15, 21)
    lv.area(5.5, 10.5, 21, 44)
    lv.enclose()
    lv.crate(1.5, 8, 1.0, 1.0, 1.1)
    lv.crate(2.8, 18, 1.2, 1.0, 1.0)
    lv.crate(6.6, 28, 1.0, 1.4, 1.2)
    lv.crate(9.3, 35, 1.0, 1.0, 1.0)
    lv.trim(5.5, 10.5, 21.2, 21.5)
    for z in (3, 12):
        lv.lamp(-2.44, z)
    for z in (26, 36):
        lv.lamp(10.44, z)
    lv.enemy("pistol", 9.0, 25)
    lv.enemy("pistol", 7.5, 33, patrol=3)
    lv.enemy("pistol", 9.0, 41)
    lv.path((0, -1), (0, 12), (2, 17), (6, 18.5), (8, 23), (8, 42))
    return lv


def l03():
    lv = Level("L03", "Yard", accent="#f2c14e", sky=("#5b9bd9", "#f0ece0"), difficulty=stage(3))
    lv.area(-2.5, 2.5, -3, 8)
    lv.area(-7, 7, 8, 28)
    lv.area(-2.5, 2.5, 28, 40)
    lv.enclose()
    lv.chicane(2.5, -2.5, 2.5)
    for x, z, w, d, h in ((-4, 13, 2, 1, 1.2), (3.5, 15, 1, 2, 1.0), (-1, 19, 1.2, 1.2, 1.4),
                          (4.5, 22, 2.2, 1, 1.1), (-4.5, 24, 1, 1, 0.9)):
        lv.crate(x, z, w, d, h)
    lv.trim(-7, 7, 8.2, 8.5)
    lv.trim(-7, 7, 27.5, 27.8)
    for x in (-6.94, 6.94):
        lv.lamp(x, 14)
        lv.lamp(x, 23)
    lv.enemy("pistol", -4.5, 18, patrol=4)
    lv.enemy("shotgun", 4.0, 25)
    lv.enemy("pistol", 1.5, 22, patrol=3)
    lv.enemy("pistol", 0, 35)
    lv.path((0, -1), (0, 8), (0, 28), (0, 38))
    return lv


def l04():
    lv = Level("L04", "Ledges", accent="#e8854a", sky=("#6ba3dd", "#f3e9dc"), difficulty=stage(4))
    lv.area(-3, 3, -3, 42)
    lv.enclose()
    lv.chicane(3, -3, 3)
    # A ledge along the right side with a ramp up at its near end.
    lv.ledge(0.5, 3, 14, 30, 1.2)
    lv.ramp(0.5, 3, 10, 14, 1.2)
    lv.box("Rail", 0.5, 0.7, 15, 29.5, 1.2, 1.7, lv.accent)
    # Another on the left further on, reached from its far end.
    lv.ledge(-3, -0.5, 30, 37, 1.4)
    lv.ramp(-3, -0.5, 41, 37, 1.4)
    lv.crate(-1.8, 9, 1.2, 1.0, 1.0)
    lv.crate(-1.5, 20, 1.0, 1.4, 1.1)
    lv.crate(1.8, 34, 1.2, 1.0, 1.0)
    for z in (6, 18, 30):
        lv.lamp(-2.94, z)
    lv.enemy("pistol", 2.0, 19, y=1.2, yaw=200)
    lv.enemy("helmet", 1.8, 27, y=1.2, patrol=2)
    lv.enemy("pistol", -1.0, 25, patrol=2.5)
    lv.enemy("shotgun", -2.0, 34, y=1.4)
    lv.path((0, -1), (-0.5, 15), (-0.3, 28), (0.5, 40))
    return lv


def l05():
    lv = Level("L05", "Switchback", accent="#f0a23a", sky=("#5c94d6", "#eef2f4"), difficulty=stage(5))
    lv.area(-2.5, 2.5, -3, 14)
    lv.area(-2.5, 12.5, 14, 19)
    lv.area(7.5, 12.5, 19, 30)
    lv.area(0, 12.5, 30, 35)
    lv.area(0, 5, 35, 47)
    lv.enclose()
    lv.crate(1.4, 6, 1.0, 1.0, 1.0)
    lv.crate(5.5, 16.5, 1.0, 1.6, 1.2)
    lv.crate(10.8, 24, 1.2, 1.0, 1.0)
    lv.crate(3.5, 32.5, 1.4, 1.0, 1.1)
    lv.crate(3.8, 41, 1.0, 1.0, 0.9)
    for x, z in ((-2.44, 5), (12.44, 24), (0.06, 40)):
        lv.lamp(x, z)
    lv.enemy("pistol", 9.5, 16.5, yaw=-90)
    lv.enemy("shotgun", 10.5, 27, patrol=2)
    lv.enemy("helmet", 5.0, 32.5, yaw=120)
    lv.enemy("pistol", 1.5, 38, patrol=2)
    lv.enemy("pistol", 2.5, 45)
    lv.path((0, -1), (0, 12), (4, 16.5), (9, 17), (10, 22), (10, 28), (7, 32.5), (2.5, 35), (2.5, 45))
    return lv


def l06():
    lv = Level("L06", "Cover rows", accent="#ea6f45", sky=("#6a9fd8", "#f4ece2"), difficulty=stage(6))
    lv.area(-2.5, 2.5, -3, 6)
    lv.area(-6, 6, 6, 38)
    lv.area(-2.5, 2.5, 38, 48)
    lv.enclose()
    # Staggered rows of low walls: always a gap to slip through.
    for z, solids in ((12, ((-3.5, -1.5), (1.5, 3.5))), (20, ((-6, -1.2), (1.2, 6))),
                      (28, ((-4.2, -1.8), (1.8, 4.2)))):
        for a, b in solids:
            lv.box("Cover", a, b, z - 0.4, z + 0.4, 0, 1.1, lv.accent)
    lv.crate(-4.5, 16, 1, 1, 1.3)
    lv.crate(4.5, 24, 1, 1, 1.3)
    for x in (-5.94, 5.94):
        for z in (10, 22, 34):
            lv.lamp(x, z)
    lv.enemy("pistol", -4.5, 17.5, patrol=2)
    lv.enemy("armored", 0.5, 23)
    lv.enemy("helmet", 4.0, 26, patrol=2)
    lv.enemy("shotgun", -3.0, 32, patrol=3)
    lv.enemy("pistol", 0, 44)
    lv.path((0, -1), (0, 6), (0, 38), (0, 46))
    return lv


def l07():
    lv = Level("L07", "Hill", accent="#f2b13c", sky=("#5a97da", "#f2efe6"), difficulty=stage(7))
    lv.area(-3, 3, -3, 50)
    lv.enclose(h=3.6)
    # Up a long ramp onto a plateau, across it and down the far side.
    lv.ramp(-3, 3, 8, 16, 1.6)
    lv.ledge(-3, 3, 16, 30, 1.6)
    lv.ramp(-3, 3, 38, 30, 1.6)
    lv.box("Parapet", -3, -1.2, 29.6, 30, 1.6, 2.2, lv.accent)
    lv.box("Parapet", 1.2, 3, 29.6, 30, 1.6, 2.2, lv.accent)
    lv.crate(-1.8, 21, 1.2, 1.0, 1.0, y=1.6)
    lv.crate(1.6, 25, 1.0, 1.2, 1.1, y=1.6)
    lv.crate(-1.5, 42, 1.2, 1.0, 1.0)
    lv.crate(1.8, 46, 1.0, 1.0, 1.2)
    for z in (4, 20, 34, 45):
        lv.lamp(2.94, z, 3.2 if 16 <= z <= 30 else 2.4)
    lv.enemy("pistol", 0.5, 19, y=1.6)
    lv.enemy("helmet", -1.8, 27, y=1.6, patrol=2)
    lv.enemy("shotgun", 1.8, 28, y=1.6)
    lv.enemy("pistol", -1.5, 39, patrol=2)
    lv.enemy("armored", 0.8, 44)
    lv.enemy("pistol", -0.5, 48)
    lv.path((0, -1), (0, 12), (0, 24), (0, 36), (0, 48), y=1.6)
    return lv


def l08():
    lv = Level("L08", "Gauntlet", accent="#e9784a", sky=("#6298d4", "#efe8df"), difficulty=stage(8))
    lv.area(-2.5, 2.5, -3, 52)
    # Alcoves off both sides where enemies wait.
    for z0, z1 in ((10, 13), (24, 27), (38, 41)):
        lv.area(-6, -2.5, z0, z1)
    for z0, z1 in ((16, 19), (30, 33), (44, 47)):
        lv.area(2.5, 6, z0, z1)
    lv.enclose()
    lv.crate(1.4, 7, 1.0, 1.0, 1.0)
    lv.crate(-1.4, 20, 1.0, 1.2, 1.1)
    lv.crate(1.3, 36, 1.2, 1.0, 1.0)
    lv.crate(-1.2, 46, 1.0, 1.0, 1.2)
    for i, z in enumerate((5, 21, 36, 50)):
        lv.lamp(-2.44 if i % 2 else 2.44, z)
    lv.enemy("pistol", -4.5, 11.5, yaw=90)
    lv.enemy("shotgun", 4.5, 17.5, yaw=-90)
    lv.enemy("helmet", -4.5, 25.5, yaw=90)
    lv.enemy("armored", 4.5, 31.5, yaw=-90)
    lv.enemy("pistol", -4.0, 39.5, yaw=90, patrol=1)
    lv.enemy("helmet", 4.0, 45.5, yaw=-90)
    lv.enemy("shotgun", 0, 50)
    lv.path((0, -1), (0, 25), (0, 50))
    return lv


def l09():
    lv = Level("L09", "Courtyards", accent="#f0b83a", sky=("#5894d8", "#f1ebe1"), difficulty=stage(9))
    lv.area(-2.5, 2.5, -3, 6)
    lv.area(-6.5, 6.5, 6, 20)
    lv.area(-6.5, -2, 20, 26)
    lv.area(-6.5, 6.5, 26, 42)
    lv.area(-2.5, 2.5, 42, 50)
    lv.enclose()
    # First yard: scattered cover. Second: a ledge across the far side.
    for x, z, w, d, h in ((-4, 11, 1.6, 1, 1.1), (3.5, 13, 1, 1.6, 1.2), (0, 16.5, 2.2, 0.8, 1.0), (5, 18, 1, 1, 0.9)):
        lv.crate(x, z, w, d, h)
    # Second yard: a ledge on each side of the way out, each with its ramp.
    lv.ledge(-6.5, -2.5, 35, 42, 1.3)
    lv.ramp(-6.5, -4, 31, 35, 1.3)
    lv.ledge(2.5, 6.5, 37, 42, 1.3)
    lv.ramp(4, 6.5, 33, 37, 1.3)
    lv.box("Rail", -2.7, -2.5, 35.5, 41.5, 1.3, 1.8, lv.accent)
    lv.box("Rail", 2.5, 2.7, 37.5, 41.5, 1.3, 1.8, lv.accent)
    lv.crate(-3.5, 31, 1.2, 1.2, 1.1)
    lv.crate(2.5, 29, 1.0, 1.0, 1.3)
    for x, z in ((-6.44, 12), (6.44, 16), (-6.44, 31), (6.44, 29)):
        lv.lamp(x, z)
    lv.enemy("pistol", -4.5, 14, patrol=2.5)
    lv.enemy("shotgun", 4.5, 16)
    lv.enemy("helmet", 0.5, 19, patrol=2)
    lv.enemy("armored", -4.5, 23.5, yaw=160)
    lv.enemy("pistol", -2.0, 33, patrol=3)
    lv.enemy("helmet", -4.5, 39.5, y=1.3)
    lv.enemy("pistol", 4.5, 40, y=1.3)
    lv.enemy("armored", 0, 47)
    lv.path((0, -1), (0, 8), (-1, 17), (-4.2, 21), (-4.2, 25), (-1, 29), (0, 36), (0, 48))
    return lv


def l10():
    # Tuned as the end of the cycle: slower patrollers stall where the
    # terraces' ramps meet the floors.
    lv = Level("L10", "Terraces", accent="#e97a3e", sky=("#5b92d4", "#f2e7da"), difficulty=stage(CYCLE))
    lv.area(-3, 3, -3, 54)
    lv.enclose(h=4.2)
    # Three terraces, each a ramp up from the last, with cover on top.
    lv.ramp(-3, 3, 8, 12, 0.9)
    lv.ledge(-3, 3, 12, 22, 0.9)
    lv.ramp(-3, 3, 22, 26, 0.9, y=0.9)
    lv.ledge(-3, 3, 26, 36, 1.8)
    lv.ramp(-3, 3, 36, 40, 0.9, y=1.8)
    lv.ledge(-3, 3, 40, 54, 2.7)
    lv.crate(-1.6, 17, 1.2, 1.0, 1.0, y=0.9)
    lv.crate(1.8, 31, 1.0, 1.2, 1.1, y=1.8)
    lv.crate(-1.5, 45, 1.4, 1.0, 1.0, y=2.7)
    lv.crate(1.6, 50, 1.0, 1.0, 1.2, y=2.7)
    for z, y in ((5, 2.4), (17, 3.2), (31, 4.0), (47, 4.0)):
        lv.lamp(2.94, z, y)
    lv.enemy("pistol", 0.8, 19, y=0.9)
    lv.enemy("shotgun", -1.8, 21, y=0.9, patrol=1.5)
    lv.enemy("helmet", 1.5, 29, y=1.8)
    lv.enemy("armored", -1.0, 33, y=1.8, patrol=2)
    lv.enemy("pistol", 0, 35, y=1.8)
    lv.enemy("helmet", -1.8, 43, y=2.7)
    lv.enemy("shotgun", 1.8, 47, y=2.7, patrol=2)
    lv.enemy("armored", 0, 52, y=2.7)
    lv.path((0, -1), (0, 10), (0, 24), (0, 38), (0, 52), y=2.0)
    return lv




# ---------------------------------------------------------------------------
# The second part of the cycle: each level asks one new thing of the player,
# and the enemies grow sharper (stage n).

def dummy(lv, x, z, yaw=180):
    """A practice dummy: destroying it wins the level, whoever still stands."""
    lv.extra.append({"prefab": "prefabs/props/target_dummy.json", "name": f"TargetDummy{len(lv.extra) + 1}",
                     "position": vec(x, 0, z), "rotation": [0, yaw, 0]})


def clock(lv, x, z):
    """A clock pickup: the level starts without slow motion, the clock brings it."""
    lv.slowable = False
    lv.extra.append({"prefab": "prefabs/props/clock_pickup.json", "name": "ClockPickup", "position": vec(x, 0.12, z)})
    lv.scripts.append({"type": "TutorialLevel2", "timeUpgrade": "@ClockPickup",
                       "reactionTextTemplate": "prefabs/ui/reaction_text.json:ReactionText"})


def lamps(lv, x, zs, y=2.4):
    for z in zs:
        lv.lamp(x, z, y)


def l11():
    lv = Level("L11", "Crossing", accent="#f09a3e", sky=("#5d9be0", "#eef0ec"), difficulty=stage(11))
    # A long hall cut by two cross passages where guards walk back and forth.
    lv.area(-2.5, 2.5, -3, 48)
    lv.area(-9, 9, 20, 25)
    lv.area(-9, 9, 34, 38)
    lv.enclose()
    lv.chicane(8, -2.5, 2.5)
    lv.crate(-1.5, 5, 1.0, 1.0, 1.1)
    lv.crate(1.6, 30, 1.2, 1.0, 1.0)
    lv.crate(-7, 22.5, 1.0, 1.2, 1.2)
    lv.trim(-2.5, 2.5, 19.8, 20.1)
    lamps(lv, 2.44, (5, 29, 44))
    lv.enemy("pistol", -6, 22.5, yaw=90, patrol=6)
    lv.enemy("pistol", 6, 36, yaw=-90, patrol=6)
    lv.enemy("pistol", 0.5, 45)
    lv.path((0, -1), (0, 24), (0, 46))
    return lv


def l12():
    lv = Level("L12", "Range", accent="#e8a23c", sky=("#66a3e2", "#f1ede4"), difficulty=stage(12))
    # A shooting range: the dummy at the far end wins it, two guards in between.
    lv.area(-3.5, 3.5, -3, 46)
    lv.enclose()
    lv.chicane(2.5, -3.5, 3.5)
    lv.chicane(31, -3.5, 3.5)
    for z in (10, 20):
        lv.trim(-3.5, 3.5, z, z + 0.3)
    lv.crate(2.2, 24, 1.2, 1.0, 1.2)
    lv.crate(-2.2, 29, 1.2, 1.0, 1.0)
    lamps(lv, -3.44, (8, 18, 28))
    lv.enemy("pistol", 2.0, 17, patrol=1.5)
    lv.enemy("shotgun", -1.8, 26)
    lv.enemy("pistol", -2.6, 45, chaseRange=5)
    dummy(lv, 0, 43)
    lv.path((0, -1), (0, 18), (0, 44))
    return lv


def l13():
    lv = Level("L13", "Clockwork", accent="#5fb0e6", sky=("#5a96dc", "#e9eff4"), difficulty=stage(13))
    # No slow motion until the clock is picked up, just past the first corner.
    lv.area(-2.5, 2.5, -3, 10)
    lv.area(-2.5, 8.5, 10, 15)
    lv.area(3.5, 8.5, 15, 40)
    lv.enclose()
    clock(lv, 6, 12.5)
    lv.crate(4.6, 22, 1.0, 1.0, 1.1)
    lv.crate(7.4, 29, 1.0, 1.2, 1.0)
    lamps(lv, 8.44, (20, 33))
    lv.enemy("pistol", 6.5, 25, patrol=1.5)
    lv.enemy("helmet", 4.5, 32)
    lv.enemy("pistol", 6, 37.5)
    lv.path((0, -1), (0, 11), (6, 13), (6, 38))
    return lv


def l14():
    lv = Level("L14", "Standoff", accent="#ee7e48", sky=("#6299dc", "#f3ebe0"), difficulty=stage(14, push=-5))
    # They are already there: three guards watch the entrance from the start.
    lv.area(-6, 6, -3, 22)
    lv.area(-2.5, 2.5, 22, 42)
    lv.enclose()
    lv.chicane(23, -2.5, 2.5)
    lv.crate(-3.5, 4, 1.4, 0.8, 1.0)
    lv.crate(3.5, 4.5, 1.4, 0.8, 1.0)
    lv.box("Cover", -2, 2, 13, 13.6, 0, 1.0, lv.accent)
    lamps(lv, -5.94, (4, 14))
    lamps(lv, 5.94, (9, 18))
    lv.enemy("pistol", -3, 12.5)
    lv.enemy("pistol", 3, 13)
    # Past the room, two more wait round the bend.
    lv.enemy("pistol", 1, 35, chaseRange=6)
    lv.enemy("helmet", -1, 40, chaseRange=6)
    lv.path((0, -1), (0, 10), (0, 22), (0, 40))
    return lv


def l15():
    lv = Level("L15", "Shotgun alley", accent="#e9713f", sky=("#5c95d8", "#efe9e2"), difficulty=stage(15))
    # A narrow alley of blind corners with shotguns waiting behind them.
    lv.area(-2, 2, -3, 12)
    lv.area(-2, 7, 12, 16)
    lv.area(3, 7, 16, 28)
    lv.area(-3, 7, 28, 32)
    lv.area(-3, 1, 32, 46)
    lv.enclose()
    lv.crate(5.8, 21, 0.9, 0.9, 1.1)
    lv.crate(-2, 38, 0.9, 0.9, 1.0)
    lamps(lv, 7.44, (14, 24))
    lv.enemy("shotgun", 5.5, 14, yaw=-90)
    lv.enemy("shotgun", 4.2, 26)
    lv.enemy("pistol", -1.5, 30, yaw=90)
    lv.enemy("shotgun", -1, 43)
    lv.path((0, -1), (0, 13), (5, 15), (5, 29), (-1, 31), (-1, 44))
    return lv


def l16():
    lv = Level("L16", "Helmets", accent="#f2b640", sky=("#5a99de", "#f0ede6"), difficulty=stage(16))
    # Steel hats: a headshot has to go through the helmet first.
    lv.area(-3, 3, -3, 8)
    lv.area(-5.5, 5.5, 8, 36)
    lv.area(-3, 3, 36, 46)
    lv.enclose()
    for x, z in ((-3.5, 13), (3.5, 17), (-2.5, 23), (3.2, 28), (-3.8, 32)):
        lv.crate(x, z, 1.2, 1.0, 1.15)
    lamps(lv, -5.44, (12, 24, 34))
    lv.enemy("helmet", -2.5, 16, patrol=2)
    lv.enemy("helmet", 3.5, 22)
    lv.enemy("pistol", 0, 27, patrol=2)
    lv.enemy("helmet", 0, 43)
    lv.path((0, -1), (0, 8), (0, 36), (0, 44))
    return lv


def l17():
    lv = Level("L17", "Armoury", accent="#e2844c", sky=("#6197d6", "#f2e8dc"), difficulty=stage(17))
    # A yard of crates held by armoured shotguns: go for the head.
    lv.area(-2.5, 2.5, -3, 6)
    lv.area(-8, 8, 6, 30)
    lv.area(-2.5, 2.5, 30, 40)
    lv.enclose()
    for x, z, w, d, h in ((-5, 10, 2, 1, 1.2), (5, 11, 1.2, 2, 1.0), (0, 14, 2.4, 0.8, 1.0), (-4, 19, 1, 1, 1.4),
                          (4.5, 21, 1.6, 1, 1.2), (-1.5, 25, 1.2, 1.2, 1.1), (6, 27, 1, 1, 0.9)):
        lv.crate(x, z, w, d, h)
    lamps(lv, -7.94, (10, 22))
    lamps(lv, 7.94, (15, 26))
    lv.enemy("armored", -5, 16, patrol=2)
    lv.enemy("pistol", 5.5, 17, patrol=2)
    lv.enemy("armored", 2.5, 25)
    lv.enemy("helmet", 0, 37)
    lv.path((0, -1), (0, 6), (0, 30), (0, 38))
    return lv


def l18():
    lv = Level("L18", "Balconies", accent="#eaa23e", sky=("#5892d8", "#f1ebe1"), difficulty=stage(18))
    # Ledges along both sides: the guards shoot down from above.
    lv.area(-6, 6, -3, 46)
    lv.enclose(h=3.8)
    lv.chicane(2, -6, 6, gap=2.4)
    lv.ledge(-6, -3, 12, 36, 1.5)
    lv.ramp(-6, -3, 8, 12, 1.5)
    lv.ledge(3, 6, 16, 40, 1.5)
    lv.ramp(3, 6, 44, 40, 1.5)
    lv.box("Rail", -3.2, -3, 12.5, 35.5, 1.5, 2.0, lv.accent)
    lv.box("Rail", 3, 3.2, 16.5, 39.5, 1.5, 2.0, lv.accent)
    lv.crate(0, 20, 1.4, 1.0, 1.0)
    lv.crate(-1.5, 31, 1.0, 1.2, 1.1)
    lamps(lv, -5.94, (5, 26), 3.2)
    lv.enemy("pistol", -4.5, 20, y=1.5, yaw=120)
    lv.enemy("pistol", 4.5, 27, y=1.5, yaw=-120)
    lv.enemy("helmet", -4.5, 33, y=1.5, yaw=150, patrol=1.5)
    lv.enemy("shotgun", 1, 42)
    lv.path((0, -1), (0, 22), (0, 44))
    return lv


def l19():
    lv = Level("L19", "Zigzag", accent="#ef8a42", sky=("#5e9ade", "#ede9e3"), difficulty=stage(19))
    # Short legs left and right: every corner may hide someone.
    lv.area(-2.5, 2.5, -3, 8)
    lv.area(-9, 2.5, 8, 13)
    lv.area(-9, -4, 13, 22)
    lv.area(-9, 4, 22, 27)
    lv.area(-1, 4, 27, 36)
    lv.area(-8, 4, 36, 41)
    lv.area(-8, -3, 41, 50)
    lv.enclose()
    lv.crate(-6.5, 17, 1.0, 1.2, 1.1)
    lv.crate(2.8, 31, 1.0, 1.0, 1.0)
    lv.crate(-5.5, 46, 1.2, 1.0, 1.1)
    lamps(lv, -8.94, (10, 18, 24))
    lv.enemy("pistol", -7.5, 11, yaw=90, chaseRange=6)
    lv.enemy("helmet", -6.5, 20.5, chaseRange=6)
    lv.enemy("shotgun", 2.5, 24.5, yaw=-90, chaseRange=6)
    lv.enemy("pistol", 1.5, 34)
    lv.enemy("pistol", -5.5, 48)
    lv.path((0, -1), (0, 10.5), (-6.5, 10.5), (-6.5, 24.5), (1.5, 24.5), (1.5, 38.5), (-5.5, 38.5), (-5.5, 48))
    return lv


def l20():
    lv = Level("L20", "Crossfire", accent="#ea6f48", sky=("#6295d6", "#f4ebe3"), difficulty=stage(20, push=-5))
    # A wide hall watched from both sides at once, from the first step.
    lv.area(-9, 9, -3, 26)
    lv.area(-2.5, 2.5, 26, 46)
    lv.enclose()
    lv.chicane(27, -2.5, 2.5)
    lv.crate(-3, 5, 1.2, 1.0, 1.1)
    lv.crate(3, 5, 1.2, 1.0, 1.1)
    lv.box("Cover", -9, -5, 14, 14.6, 0, 1.0, lv.accent)
    lv.box("Cover", 5, 9, 14, 14.6, 0, 1.0, lv.accent)
    lv.crate(0, 18, 1.6, 1.0, 1.2)
    lamps(lv, -8.94, (6, 20))
    lamps(lv, 8.94, (12, 22))
    lv.enemy("pistol", -6.5, 9, yaw=140)
    lv.enemy("pistol", 6.5, 10, yaw=-140)
    lv.enemy("shotgun", 4, 22, patrol=2)
    lv.enemy("shotgun", -1, 40)
    lv.path((0, -1), (0, 12), (0, 26), (0, 44))
    return lv


def l21():
    lv = Level("L21", "Plaza", accent="#f0ae44", sky=("#5996db", "#f2eee5"), difficulty=stage(21))
    # A big square with guards walking its length.
    lv.area(-2.5, 2.5, -3, 6)
    lv.area(-10, 10, 6, 34)
    lv.area(-2.5, 2.5, 34, 42)
    lv.enclose()
    lv.chicane(1.5, -2.5, 2.5)
    for x, z in ((-6, 11), (6, 11), (0, 15), (-7, 20), (7, 20), (-2.5, 24), (3, 27), (-6, 30), (6.5, 31)):
        lv.crate(x, z, 1.3, 1.3, 1.2)
    lv.box("Fountain", -1.5, 1.5, 19, 22, 0, 0.7, LEDGE)
    lamps(lv, -9.94, (12, 26))
    lamps(lv, 9.94, (16, 30))
    lv.enemy("pistol", -5, 16, patrol=5)
    lv.enemy("pistol", 5, 24, patrol=5)
    lv.enemy("helmet", -4, 28, patrol=3)
    lv.enemy("armored", 4.5, 14)
    lv.enemy("pistol", 0, 39)
    lv.path((0, -1), (0, 6), (0, 34), (0, 40))
    return lv


def l22():
    lv = Level("L22", "Guarded dummy", accent="#e0893e", sky=("#5f98d9", "#efe6da"), difficulty=stage(22))
    # The dummy stands in a pen behind armour; a clean line to it wins.
    lv.area(-3, 3, -3, 14)
    lv.area(-7, 7, 14, 34)
    lv.area(-2.5, 2.5, 34, 46)
    lv.enclose()
    lv.chicane(3, -3, 3)
    lv.chicane(35, -2.5, 2.5)
    lv.box("Pen", -3, -1, 28, 28.5, 0, 1.0, lv.accent)
    lv.box("Pen", 1, 3, 28, 28.5, 0, 1.0, lv.accent)
    lv.crate(-5, 19, 1.2, 1.0, 1.2)
    lv.crate(5, 21, 1.2, 1.0, 1.2)
    lv.crate(-1.5, 9, 1.0, 1.0, 1.0)
    lamps(lv, -6.94, (18, 28))
    lv.enemy("armored", -2, 24, patrol=1.5)
    lv.enemy("armored", 2.5, 25, patrol=1.5)
    lv.enemy("helmet", -5, 30)
    lv.enemy("pistol", 5, 31)
    dummy(lv, 0, 43)
    lv.path((0, -1), (0, 14), (0, 34), (0, 44))
    return lv


def l23():
    lv = Level("L23", "Clock yard", accent="#59abe3", sky=("#5893d6", "#e8eef3"), difficulty=stage(23))
    # The clock lies in the open; guards already watch it.
    lv.area(-2.5, 2.5, -3, 6)
    lv.area(-7, 7, 6, 30)
    lv.area(-2.5, 2.5, 30, 40)
    lv.enclose()
    clock(lv, 0, 9)
    for x, z in ((-4.5, 13), (4.5, 15), (-2, 20), (3, 24)):
        lv.crate(x, z, 1.2, 1.0, 1.2)
    lamps(lv, -6.94, (10, 24))
    lv.enemy("pistol", -4, 19, patrol=2)
    lv.enemy("shotgun", 4.5, 21)
    lv.enemy("helmet", 0, 27, patrol=2)
    lv.enemy("armored", 0, 37)
    lv.path((0, -1), (0, 6), (0, 30), (0, 38))
    return lv


def l24():
    lv = Level("L24", "Stairs", accent="#eb8a40", sky=("#5c94d8", "#f1e8dd"), difficulty=stage(24))
    # Four short flights: each landing holds a guard looking down.
    lv.area(-3.5, 3.5, -3, 52)
    lv.enclose(h=4.6)
    y = 0.0
    for z0 in (8, 18, 28, 38):
        lv.ramp(-3.5, 3.5, z0, z0 + 3, 0.8, y=y)
        y += 0.8
        lv.ledge(-3.5, 3.5, z0 + 3, z0 + 10 if z0 < 38 else 52, y)
    lv.crate(-2, 15, 1.2, 1.0, 1.0, y=0.8)
    lv.crate(2, 25, 1.2, 1.0, 1.0, y=1.6)
    lv.crate(-2, 35, 1.2, 1.0, 1.0, y=2.4)
    lamps(lv, 3.44, (5, 20, 40), 3.6)
    lv.enemy("pistol", 1.5, 16, y=0.8)
    lv.enemy("helmet", -1.5, 26, y=1.6)
    lv.enemy("shotgun", 2, 36, y=2.4, patrol=1.5)
    lv.enemy("helmet", 0, 45, y=3.2)
    lv.enemy("armored", -2, 50, y=3.2)
    lv.path((0, -1), (0, 12), (0, 24), (0, 36), (0, 50), y=2.0)
    return lv


def l25():
    lv = Level("L25", "Pillars", accent="#f1a84a", sky=("#6199dc", "#f2ede5"), difficulty=stage(25, push=-3))
    # A hall of tall pillars: sight lines open and close as you walk.
    lv.area(-6, 6, -3, 44)
    lv.enclose(h=4.0)
    for z in (8, 16, 24, 32):
        for x in (-3, 3):
            lv.box("Pillar", x - 0.6, x + 0.6, z - 0.6, z + 0.6, 0, 4.0, WALL_SHADE)
    lv.crate(0, 20, 1.2, 1.0, 1.0)
    lamps(lv, -5.94, (4, 20, 36))
    lv.enemy("pistol", -4.5, 14, patrol=2)
    lv.enemy("helmet", 4.5, 20, patrol=2)
    lv.enemy("shotgun", -4.5, 28)
    lv.enemy("armored", 0, 41)
    lv.path((0, -1), (0, 20), (0, 42))
    return lv


def l26():
    lv = Level("L26", "Ambush", accent="#e66e42", sky=("#5a92d4", "#efe7df"), difficulty=stage(26))
    # Doors on both sides; shotguns step out as you pass.
    lv.area(-2.5, 2.5, -3, 50)
    for z0 in (9, 23, 37):
        lv.area(-7, -2.5, z0, z0 + 4)
        lv.area(2.5, 7, z0 + 5, z0 + 9)
    lv.enclose()
    lv.crate(1.3, 6, 1.0, 1.0, 1.0)
    lv.crate(-1.3, 20, 1.0, 1.0, 1.1)
    lv.crate(1.3, 34, 1.0, 1.0, 1.0)
    lamps(lv, 2.44, (4, 19, 33, 48))
    lv.enemy("shotgun", -5, 11, yaw=90)
    lv.enemy("pistol", 5, 16, yaw=-90)
    lv.enemy("shotgun", -5, 25, yaw=90)
    lv.enemy("helmet", 5, 30, yaw=-90)
    lv.enemy("armored", -5, 39, yaw=90)
    lv.enemy("shotgun", 0, 48)
    lv.path((0, -1), (0, 25), (0, 48))
    return lv


def l27():
    lv = Level("L27", "Long view", accent="#eeb23e", sky=("#5b97de", "#f3efe6"), difficulty=stage(27))
    # One long sight line: they shoot from far, and stand where cover is thin.
    lv.area(-3, 3, -3, 58)
    lv.enclose()
    for z, x in ((10, -1.8), (20, 1.8), (30, -1.8), (40, 1.8), (50, -1.8)):
        lv.crate(x, z, 1.2, 0.8, 1.0)
    lamps(lv, -2.94, (6, 26, 46))
    lamps(lv, 2.94, (16, 36, 56))
    lv.enemy("pistol", 1, 18)
    lv.enemy("pistol", -1, 27)
    lv.enemy("helmet", 1.5, 36, patrol=1.5)
    lv.enemy("pistol", -1.5, 45)
    lv.enemy("helmet", 0, 55)
    lv.path((0, -1), (0, 28), (0, 56))
    return lv


def l28():
    lv = Level("L28", "Fortress", accent="#e57d3c", sky=("#5e94d6", "#f1e6da"), difficulty=stage(28))
    # A wall with a walk on top across the far end, manned from the start.
    lv.area(-7, 7, -3, 36)
    lv.enclose(h=4.2)
    lv.ledge(-7, 7, 26, 32, 1.8)
    lv.ramp(-7, -4.5, 20, 26, 1.8)
    lv.ramp(4.5, 7, 20, 26, 1.8)
    lv.box("Battlement", -4.5, -1, 26, 26.4, 1.8, 2.5, lv.accent)
    lv.box("Battlement", 1, 4.5, 26, 26.4, 1.8, 2.5, lv.accent)
    lv.crate(-3, 8, 1.4, 1.0, 1.1)
    lv.crate(3, 12, 1.4, 1.0, 1.1)
    lv.crate(0, 17, 1.6, 1.0, 1.2)
    lamps(lv, -6.94, (8, 18), 3.4)
    lv.enemy("pistol", -2.5, 28, y=1.8)
    lv.enemy("helmet", 2.5, 28, y=1.8)
    lv.enemy("shotgun", 0, 30, y=1.8, patrol=2)
    lv.enemy("armored", -4, 15, patrol=2)
    lv.enemy("pistol", 4.5, 18)
    lv.path((0, -1), (0, 14), (0, 24), (0, 30), y=1.4)
    return lv


def l29():
    lv = Level("L29", "Mixed", accent="#efa03e", sky=("#5a95da", "#f0ebe3"), difficulty=stage(29, push=-3))
    # A bit of everything: a yard, a ledge, a dogleg and a crossing guard.
    lv.area(-2.5, 2.5, -3, 6)
    lv.area(-7, 7, 6, 22)
    lv.area(2, 7, 22, 30)
    lv.area(-8, 7, 30, 35)
    lv.area(-8, -3, 35, 50)
    lv.enclose()
    for x, z in ((-4, 10), (4, 12), (-1, 16), (5, 19)):
        lv.crate(x, z, 1.2, 1.0, 1.2)
    lv.ledge(-8, -3, 42, 50, 1.3)
    lv.ramp(-8, -3, 38, 42, 1.3)
    lv.crate(-5.5, 36, 1.0, 1.0, 1.0)
    lamps(lv, -6.94, (10, 18))
    lamps(lv, 7.44, (26, 32))
    lv.enemy("pistol", -4.5, 14, patrol=3)
    lv.enemy("armored", 4, 16)
    lv.enemy("shotgun", 4.5, 27)
    lv.enemy("pistol", -3, 32.5, yaw=90, patrol=4)
    lv.enemy("helmet", -5.5, 47, y=1.3)
    lv.path((0, -1), (0, 6), (2, 18), (4.5, 24), (4.5, 32.5), (-5.5, 32.5), (-5.5, 48), y=1.2)
    return lv


def l30():
    lv = Level("L30", "Last stand", accent="#e3683c", sky=("#5890d2", "#efe4d8"), difficulty=stage(30, push=-2))
    # The end of the cycle: a fortified yard with every kind of guard.
    lv.area(-2.5, 2.5, -3, 8)
    lv.area(-9, 9, 8, 40)
    lv.area(-2.5, 2.5, 40, 48)
    lv.enclose(h=4.0)
    for x, z, w in ((-5, 12, 2), (5, 12, 2), (0, 17, 3), (-6, 23, 1.4), (6, 24, 1.4), (-2, 29, 1.6), (3, 33, 1.6)):
        lv.crate(x, z, w, 1.0, 1.15)
    lv.ledge(-9, -5.5, 30, 40, 1.4)
    lv.ramp(-9, -5.5, 26, 30, 1.4)
    lv.ledge(5.5, 9, 32, 40, 1.4)
    lv.ramp(5.5, 9, 28, 32, 1.4)
    lamps(lv, -8.94, (12, 22))
    lamps(lv, 8.94, (16, 26))
    lv.enemy("pistol", -4, 19, patrol=3)
    lv.enemy("shotgun", 4, 20, patrol=2)
    lv.enemy("helmet", -7, 36, y=1.4)
    lv.enemy("armored", 0, 31, patrol=2)
    lv.enemy("pistol", 1.5, 45)
    lv.path((0, -1), (0, 8), (0, 40), (0, 46))
    return lv


TUTORIALS = (t1, t2)
# The normal levels in play order. The layouts are named in the order they
# were written; the cycle plays them by how hard the human autoplay profile
# finds them (scripts/difficulty.sh), easiest first after the first level.
# Each is written as the template of its place: the n-th is levels/lNN.json,
# named "LNN", so a level's number and its template always agree.
CYCLE_ORDER = (l01, l02, l03, l04, l06, l07, l09, l12, l13, l14, l15, l16, l17, l24, l25, l26, l27, l30, l08, l10,
               l11, l18, l19, l22, l05, l21, l23, l20, l29, l28)
assert len(CYCLE_ORDER) == CYCLE and len(set(CYCLE_ORDER)) == CYCLE

LEVELS = {f.__name__: f for f in TUTORIALS}
LEVELS.update({f"l{n:02d}": f for n, f in enumerate(CYCLE_ORDER, 1)})


def main(names):
    out_dir = OUT_DIR
    if names[:1] == ["--out"]:
        # Another content copy (for trying a change before it is kept).
        out_dir, names = names[1], names[2:]
    for key in names or LEVELS:
        lv = LEVELS[key]()
        lv.name = key.upper()  # the template of its place in the cycle
        path = os.path.join(out_dir, key + ".json")
        write(path, lv.template())
        print(f"wrote {os.path.relpath(path, ROOT)}: {lv.title}, {len(lv.enemies)} enemies")


if __name__ == "__main__":
    main(sys.argv[1:])
