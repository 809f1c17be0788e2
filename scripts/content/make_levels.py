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
    python3 scripts/content/make_levels.py l03 t1   # only these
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

def stage(n):
    """Tuning of the enemies of normal level n (1-based)."""
    t = min(1.0, (n - 1) / 9)
    return {
        "state": {"attackRange": r(7 + 2.5 * t), "chaseRange": r(11 + 4.5 * t), "chaseSpeed": r(3 + 1.2 * t),
                  "patrolSpeed": r(1.4 + 0.4 * t)},
        "weapons": {
            "Pistol": {"timeBetweenAttack": r(1.8 - 0.6 * t), "bulletSpeed": r(13 + 5 * t), "bulletDamage": r(18 + 6 * t)},
            "Shotgun": {"timeBetweenAttack": r(2.6 - 0.8 * t), "bulletSpeed": r(11 + 4 * t), "bulletDamage": r(8 + 3 * t)},
        },
        "health": r(100 + 35 * t) if n >= 6 else None,
    }


# ---------------------------------------------------------------------------
# The layouts.

def t1():
    lv = Level("T1", "Tutorial: the gun", slowable=False, tutorial=True, accent="#f2b134")
    lv.area(-2.5, 2.5, -3, 26)
    lv.enclose()
    lv.trim(-2.5, 2.5, 3.9, 4.3)
    lv.box("Pad", -0.5, 0.5, 7.5, 8.5, 0, 0.12, lv.accent)
    lv.trim(-1.4, 1.4, 17.5, 17.8, colour="#e05a3a")
    for z in (5, 13, 21):
        lv.lamp(-2.44, z)
        lv.lamp(2.44, z + 4)
    lv.extra.append({"prefab": "prefabs/props/gun_pickup.json", "name": "GunPickup", "position": [0, 0.8, 8]})
    lv.extra.append({"prefab": "prefabs/props/target_dummy.json", "name": "TargetDummy", "position": [0, 0, 21],
                     "rotation": [0, 180, 0]})
    lv.scripts.append({"type": "TutorialLevel", "gunSkin": "@GunPickup", "target": "@TargetDummy",
                       "targetPos": "@TargetDummy/AimPoint"})
    lv.scripts.append({"type": "TutorialHints", "tutorialLevel": "@:TutorialLevel",
                       "reactionTextTemplate": "prefabs/ui/reaction_text.json:ReactionText"})
    lv.path((0, -1), (0, 10), (0, 24))
    return lv


def t2():
    lv = Level("T2", "Tutorial: the clock", slowable=False, tutorial=True, accent="#5fb7e8",
               difficulty={"state": {"attackRange": 7, "chaseRange": 10},
                           "weapons": {"Pistol": {"bulletDamage": 10, "bulletSpeed": 10}}})
    lv.area(-2.5, 2.5, -3, 34)
    lv.enclose()
    lv.box("Pad", -0.5, 0.5, 6.5, 7.5, 0, 0.12, lv.accent)
    lv.crate(-1.4, 17, 1.2, 1.0, 1.1)
    lv.crate(1.5, 23, 1.0, 1.0, 0.9)
    for z in (4, 12, 20, 28):
        lv.lamp(-2.44, z)
    lv.extra.append({"prefab": "prefabs/props/clock_pickup.json", "name": "ClockPickup", "position": [0, 0.12, 7]})
    lv.scripts.append({"type": "TutorialLevel2", "timeUpgrade": "@ClockPickup",
                       "reactionTextTemplate": "prefabs/ui/reaction_text.json:ReactionText"})
    lv.enemy("pistol", -0.8, 22)
    lv.enemy("pistol", 1.0, 29)
    lv.path((0, -1), (0, 15), (0, 32))
    return lv


def l01():
    lv = Level("L01", "Straight", accent="#f29b38", difficulty=stage(1))
    lv.area(-2.5, 2.5, -3, 36)
    lv.enclose()
    lv.crate(-1.5, 9, 1.2, 1.0, 1.0)
    lv.crate(1.6, 17, 1.0, 1.2, 1.2)
    lv.crate(-1.2, 25, 1.6, 0.9, 0.9)
    lv.trim(-2.5, 2.5, 30, 30.3)
    for z in (4, 14, 24, 33):
        lv.lamp(2.44, z)
    lv.enemy("pistol", 0.8, 21)
    lv.enemy("pistol", -0.6, 31)
    lv.path((0, -1), (0, 18), (0, 34))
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
    lv.enemy("pistol", 8.5, 18, yaw=-90)
    lv.enemy("pistol", 7.5, 31, patrol=3)
    lv.enemy("pistol", 9.0, 41)
    lv.path((0, -1), (0, 12), (2, 17), (6, 18.5), (8, 23), (8, 42))
    return lv


def l03():
    lv = Level("L03", "Yard", accent="#f2c14e", sky=("#5b9bd9", "#f0ece0"), difficulty=stage(3))
    lv.area(-2.5, 2.5, -3, 8)
    lv.area(-7, 7, 8, 28)
    lv.area(-2.5, 2.5, 28, 40)
    lv.enclose()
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
    lv = Level("L10", "Terraces", accent="#e97a3e", sky=("#5b92d4", "#f2e7da"), difficulty=stage(10))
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


LEVELS = {f.__name__: f for f in (t1, t2, l01, l02, l03, l04, l05, l06, l07, l08, l09, l10)}


def main(names):
    for key in names or LEVELS:
        lv = LEVELS[key]()
        path = os.path.join(OUT_DIR, key + ".json")
        write(path, lv.template())
        print(f"wrote {os.path.relpath(path, ROOT)}: {lv.title}, {len(lv.enemies)} enemies")


if __name__ == "__main__":
    main(sys.argv[1:])
