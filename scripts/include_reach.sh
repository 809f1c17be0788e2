#!/usr/bin/env bash
# Where the includes reach, from a finished build's depfiles and the sources:
#  1. for each header, how many object files include it (directly or not),
#     ours and the libraries' (nlohmann/json, Bullet, glm, SDL, ...);
#  2. the include graph between the game folders: which folder includes
#     which, with every file pair, so a knot shows as two-way edges.
#   bash scripts/include_reach.sh BUILD_DIR [top=40]
# BUILD_DIR must hold a finished build without precompiled headers
# (-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON; gcc writes a .o.d beside each .o).
set -euo pipefail
build="$(cd "$1" && pwd)"
top="${2:-40}"
# The sources the build was made from (so a baseline build can be measured
# from this checkout).
root="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")"
# A precompiled header stands in the depfiles for everything it holds, so
# the library and the tests would seem to include none of it.
if ! grep -q '^CMAKE_DISABLE_PRECOMPILE_HEADERS:[A-Z]*=ON' "$build/CMakeCache.txt"; then
  echo "include_reach: configure $build with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON" >&2
  exit 1
fi
python3 - "$build" "$root" "$top" <<'PY'
import os, re, sys
from collections import defaultdict

build, root, top = sys.argv[1], sys.argv[2], int(sys.argv[3])
src = os.path.join(root, "src")

def depfiles():
    for d, _, files in os.walk(build):
        for f in files:
            if f.endswith(".o.d"):
                yield os.path.join(d, f)

def deps_of(path):
    text = open(path).read().replace("\\\n", " ")
    # "target: first second ..." ; the first prerequisite is the source itself.
    rule = text.split(":", 1)[1] if ":" in text else ""
    parts = rule.split()
    return parts[1:]

def name(p):
    p = os.path.normpath(p)
    if p.startswith(src + "/"):
        return p[len(src) + 1:]
    for top_dir in ("tests", "bench", "fuzz"):
        if p.startswith(os.path.join(root, top_dir) + "/"):
            return os.path.relpath(p, root)
    for lib in ("nlohmann/json.hpp", "bullet/btBulletDynamicsCommon.h", "bullet/btBulletCollisionCommon.h",
                "glm/glm.hpp", "SDL2/SDL.h", "recast/DetourCrowd.h", "CLI/CLI.hpp", "sqlite3.h",
                "gtest/gtest.h", "benchmark/benchmark.h", "AL/al.h"):
        if p.endswith("/" + lib):
            return "<" + lib + ">"
    for lib in ("bullet", "recast", "nlohmann", "SDL2", "AL"):
        if "/include/" + lib + "/" in p:
            return "<" + lib + "/*>"
    return None

reach = defaultdict(int)
objects = 0
for f in depfiles():
    objects += 1
    seen = set()
    for d in deps_of(f):
        n = name(d)
        if n and (n.startswith("<") or n.endswith((".h", ".hpp"))) and n not in seen:
            seen.add(n)
            reach[n] += 1

print(f"objects: {objects}")
print(f"headers by objects reached (top {top}; <...> are libraries):")
for n, c in sorted(reach.items(), key=lambda kv: (-kv[1], kv[0]))[:top]:
    print(f"  {c:4d}  {n}")
libs = [n for n in reach if n.startswith("<")]
print("libraries:")
for n in sorted(libs, key=lambda n: -reach[n]):
    print(f"  {reach[n]:4d}  {n}")

# Which of our headers bring each library in, and how far each of them reaches.
direct = re.compile(r'^\s*#\s*include\s+<((?:nlohmann|bullet|glm|SDL2|recast|CLI|AL)/[^>]+|sqlite3\.h)>', re.M)
gates = defaultdict(set)
for top_dir in ("src", "tests", "bench", "fuzz"):
    for d, _, files in os.walk(os.path.join(root, top_dir)):
        for f in files:
            if not f.endswith((".h", ".hpp")):
                continue
            path = os.path.join(d, f)
            for lib in direct.findall(open(path, errors="replace").read()):
                gates[lib.split("/", 1)[0]].add(os.path.relpath(path, src) if top_dir == "src" else os.path.relpath(path, root))
print("headers of ours that include a library directly (objects they reach):")
for lib in sorted(gates):
    row = sorted(gates[lib], key=lambda h: -reach.get(h, 0))
    print(f"  {lib}: " + ", ".join(f"{h} ({reach.get(h, 0)})" for h in row))

game = ["flow", "control", "combat", "health", "ai", "camera", "ui", "tutorial"]
inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
edges = defaultdict(list)
for folder in game:
    for d, _, files in os.walk(os.path.join(src, folder)):
        for f in sorted(files):
            path = os.path.join(d, f)
            rel = os.path.relpath(path, src)
            for target in inc.findall(open(path).read()):
                to = target.split("/", 1)[0]
                if to in game and to != folder:
                    edges[(folder, to)].append(f"{rel} -> {target}")

print("game folder includes (from -> to: file pairs); '<->' marks a two-way pair:")
for (a, b) in sorted(edges, key=lambda e: (game.index(e[0]), game.index(e[1]))):
    mark = " <->" if (b, a) in edges else ""
    print(f"  {a} -> {b} ({len(edges[(a, b)])}){mark}")
    for pair in sorted(edges[(a, b)]):
        print(f"      {pair}")

# Folders in one strongly connected component form a knot: each reaches
# every other through includes.
graph = defaultdict(set)
for (a, b) in edges:
    graph[a].add(b)
def reachable(a):
    out, stack = set(), [a]
    while stack:
        for n in graph[stack.pop()]:
            if n not in out:
                out.add(n); stack.append(n)
    return out
r = {g: reachable(g) for g in game}
knots, done = [], set()
for g in game:
    if g in done: continue
    comp = {g} | {h for h in r[g] if g in r[h]}
    done |= comp
    if len(comp) > 1:
        knots.append(sorted(comp, key=game.index))
print("knots (folders that reach each other):", "; ".join(" ".join(k) for k in knots) or "none")
PY
