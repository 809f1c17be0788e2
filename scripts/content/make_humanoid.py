#!/usr/bin/env python3
"""Writes content/prefabs/humanoid.json: the enemies' rig.

A tree of named bones ("mixamorig:Hips" ... "mixamorig:Head", arms, legs),
1.8 m tall, standing on its root, facing +Z, limbs hanging along -Y. While the
character lives every body bone carries a trigger collider (tag and layer
"Enemy", so bullets and line-of-sight tests find it) and a kinematic rigid
body, and a character joint ties each bone to its parent's body: the die
behaviour only has to flip the flags to drop a ragdoll. The visible parts are
boxes under the bones, coloured from a small palette that the enemy prefabs
override (shirt, trousers, skin).

The rig also mounts what the enemies switch on per kind, all from their own
prefabs and authored inactive where optional: a pistol and a shotgun in the
right hand, the intact head and the split head (the fragments that burst on a
headshot kill), a helmet on the head and body armour on the chest.

Run it from anywhere; it rewrites the file in place:
    python3 scripts/content/make_humanoid.py
"""

import os
import sys

sys.dont_write_bytecode = True  # keep the checkout free of __pycache__
sys.path.insert(0, os.path.dirname(__file__))
from contentjson import r, vec, write  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "content", "prefabs", "humanoid.json")
SPLIT_HEAD_OUT = os.path.join(ROOT, "content", "prefabs", "enemies", "parts", "split_head.json")

# The palette every enemy starts from; enemy prefabs override the shirt.
SHIRT = "#d42a1f"
TROUSERS = "#30343f"
SKIN = "#eab897"
BOOTS = "#1d1d22"
BELT = "#141416"
HAIR = "#3a2618"
EYES = "#141418"


def material(colour, specular=0.12):
    return {"color": colour, "specular": specular}


def part(name, size, at, colour, rotation=None):
    """A visible box of the body, drawn by a skinned renderer that follows its bone."""
    node = {"name": name, "position": vec(*at)}
    if rotation:
        node["rotation"] = vec(*rotation)
    node["scale"] = vec(*size)
    node["components"] = [{"type": "SkinnedMeshRenderer", "mesh": "box", "material": material(colour)}]
    return node


def body(mass):
    return {"type": "RigidBody", "mass": r(mass), "drag": 0.05, "angularDrag": 0.6, "isKinematic": True}


def box_collider(center, size):
    return {"type": "BoxCollider", "isTrigger": True, "center": vec(*center), "size": vec(*size)}


def capsule_collider(center, radius, height):
    return {"type": "CapsuleCollider", "isTrigger": True, "center": vec(*center), "radius": radius,
            "height": height, "direction": 1}


def joint(parent_path, twist, swing1, swing2):
    return {"type": "CharacterJoint", "connectedBody": "@" + parent_path + ":RigidBody",
            "anchor": [0, 0, 0], "axis": [0, 1, 0], "swingAxis": [1, 0, 0],
            "lowTwistLimit": -twist, "highTwistLimit": twist,
            "swing1Limit": swing1, "swing2Limit": swing2}


def bone(name, at, components, children):
    return {"name": name, "tag": "Enemy", "layer": "Enemy", "position": vec(*at),
            "components": components, "children": children}


HIPS = "mixamorig:Hips"
SPINE = HIPS + "/mixamorig:Spine"


def arm(side, sign):
    """Upper arm, forearm and hand of one side (sign -1 left, +1 right)."""
    upper_path = SPINE + f"/mixamorig:{side}Arm"
    hand_children = [part("Fist", (0.09, 0.1, 0.1), (0, -0.05, 0), SKIN)]
    if side == "Right":
        # The guns point down the arm: their +Z runs along the hand's -Y.
        for gun in ("Pistol", "Shotgun"):
            hand_children.append({"prefab": f"prefabs/weapons/{gun.lower()}.json", "name": gun,
                                  "active": False, "position": [0, -0.07, 0.02], "rotation": [90, 0, 0]})
    hand = {"name": f"mixamorig:{side}Hand", "tag": "Enemy", "layer": "Enemy", "position": [0, -0.28, 0],
            "components": [box_collider((0, -0.05, 0), (0.1, 0.12, 0.1))], "children": hand_children}
    fore = bone(f"mixamorig:{side}ForeArm", (0, -0.29, 0),
                [body(0.7), capsule_collider((0, -0.13, 0), 0.055, 0.3), joint(upper_path, 10, 70, 15)],
                [part("ForeArm", (0.1, 0.28, 0.1), (0, -0.13, 0), SKIN),
                 part("Cuff", (0.115, 0.05, 0.115), (0, -0.01, 0), SHIRT),
                 hand])
    upper = bone(f"mixamorig:{side}Arm", (sign * 0.25, 0.4, 0),
                 [body(0.9), capsule_collider((0, -0.14, 0), 0.065, 0.34), joint(SPINE, 20, 70, 70)],
                 [part("UpperArm", (0.125, 0.32, 0.125), (0, -0.14, 0), SHIRT),
                  part("Shoulder", (0.14, 0.1, 0.15), (0, -0.01, 0), SHIRT),
                  fore])
    return upper


def leg(side, sign):
    up_path = HIPS + f"/mixamorig:{side}UpLeg"
    shin = bone(f"mixamorig:{side}Leg", (0, -0.43, 0),
                [body(1.2), capsule_collider((0, -0.22, 0), 0.075, 0.44), joint(up_path, 5, 60, 5)],
                [part("Shin", (0.13, 0.4, 0.14), (0, -0.2, 0), TROUSERS),
                 part("Boot", (0.14, 0.1, 0.24), (0, -0.42, 0.04), BOOTS)])
    return bone(f"mixamorig:{side}UpLeg", (sign * 0.1, -0.04, 0),
                [body(1.8), capsule_collider((0, -0.21, 0), 0.085, 0.46), joint(HIPS, 10, 60, 25)],
                [part("Thigh", (0.155, 0.42, 0.165), (0, -0.21, 0), TROUSERS), shin])


def head():
    intact = {"name": "HeadIntact", "children": [
        part("Face", (0.24, 0.26, 0.24), (0, 0.14, 0), SKIN),
        part("Hair", (0.255, 0.07, 0.255), (0, 0.265, -0.005), HAIR),
        part("Fringe", (0.255, 0.05, 0.06), (0, 0.235, 0.1), HAIR),
        part("Eyes", (0.15, 0.035, 0.02), (0, 0.165, 0.121), EYES),
        part("Nose", (0.04, 0.05, 0.03), (0, 0.12, 0.13), SKIN),
    ]}
    split = {"prefab": "prefabs/enemies/parts/split_head.json", "name": "HeadSplit", "position": [0, 0.14, 0]}
    helmet = {"prefab": "prefabs/enemies/parts/helmet.json", "name": "Helmet", "active": False,
              "position": [0, 0.14, 0]}
    return bone("mixamorig:Head", (0, 0.47, 0),
                [body(1.2), box_collider((0, 0.14, 0), (0.26, 0.28, 0.26)), joint(SPINE, 25, 30, 30)],
                [intact, split, helmet])


def spine():
    armor = {"prefab": "prefabs/enemies/parts/armor.json", "name": "Armor", "active": False,
             "position": [0, 0.22, 0]}
    return bone("mixamorig:Spine", (0, 0.1, 0),
                [body(3.5), box_collider((0, 0.22, 0), (0.38, 0.44, 0.24)), joint(HIPS, 15, 20, 20)],
                [part("Torso", (0.38, 0.44, 0.24), (0, 0.22, 0), SHIRT),
                 part("Belt", (0.4, 0.05, 0.26), (0, 0.02, 0), BELT),
                 part("Neck", (0.1, 0.06, 0.1), (0, 0.46, 0), SKIN),
                 armor, head(), arm("Left", -1), arm("Right", 1)])


def split_head():
    """The head-fragment template: eight cubes packed inside the intact head's
    box (so they cannot be seen while it shows), each with the convex mesh
    collider that lets it tumble once the head bursts."""
    fragments = []
    index = 1
    for y in (0.062, -0.062):
        for x in (-0.056, 0.056):
            for z in (-0.056, 0.056):
                colour = HAIR if y > 0 and z < 0 else SKIN
                fragments.append({
                    "name": f"Fragment{index}", "layer": "Ragdoll", "position": vec(x, y, z), "scale": 0.11,
                    "components": [
                        {"type": "MeshRenderer", "mesh": "box", "material": material(colour)},
                        {"type": "MeshCollider", "isTrigger": True, "mesh": "box", "convex": True}]})
                index += 1
    return {"name": "HeadSplit", "components": [{"type": "HeadExploder"}], "children": fragments}


def humanoid():
    hips = bone(HIPS, (0, 0.95, 0),
                [body(3.0), box_collider((0, 0.02, 0), (0.34, 0.2, 0.22))],
                [part("Pelvis", (0.34, 0.2, 0.22), (0, 0.02, 0), TROUSERS),
                 spine(), leg("Left", -1), leg("Right", 1)])
    return {"name": "Humanoid", "children": [hips]}


if __name__ == "__main__":
    for path, tree in ((SPLIT_HEAD_OUT, split_head()), (OUT, humanoid())):
        write(path, tree)
        print("wrote", os.path.relpath(path, ROOT))
