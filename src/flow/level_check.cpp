/*
 * Collects content faults of the loaded scene as lines of text, each starting with the place to
 * mend. SceneProblems drives the work: it locates the LevelManager, passes its authored list to
 * ListProblems, then has the cloned level judged by LevelProblems through CurrentLevelProblems.
 * Two copies of a level are in play: the clone supplies live enemies and positions, the template
 * supplies the file and JSON pointer to report. The ground and path tests query Navigation, so the
 * mesh has to be built before they run.
 */
#include "flow/level_check.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourStatus.h>

#include <algorithm>
#include <cstdio>

#include "combat/enemy.h"
#include "flow/level_manager.h"
#include "flow/level_properties.h"
#include "health/target_health.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"
#include "platform/nav/navigation.h"

namespace level_check {
namespace {

/// How far from a point the mesh may lie and still count as under it.
constexpr float kOnMeshRadius = 0.5f;

// snprintf cuts the text at 95 characters, so enormous coordinates shorten the message instead of
// overrunning the buffer.
std::string Describe(Vec3 p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

// Compares addresses, not contents, and gives -1 when the item is not in the list.
template <class T>
int IndexOf(const std::vector<T>& list, const void* item) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == item) return static_cast<int>(i);
  return -1;
}

/// The JSON pointer of `node` in the file it was built from, "" for a root
/// of a prefab file; scene roots are "/nodes/i".
std::string NodePointer(const Node* node, bool sceneFile, const Scene* scene) {
  std::string out;
  // Climbs from the node to its root and puts each step in front of the text, so the result reads
  // from the root down: the second child of scene root 2 gives "/nodes/2/children/1".
  for (const Node* n = node; n; n = n->Parent()) {
    if (n->Parent()) {
      out = "/children/" + std::to_string(IndexOf(n->Parent()->Children(), n)) + out;
    } else if (sceneFile && scene) {
      out = "/nodes/" + std::to_string(IndexOf(scene->Roots(), n)) + out;
    }
  }
  return out;
}

// Relative to the component's own node; callers put NodePointer's result in front.
std::string ComponentPointer(const Component* c) {
  const Node* n = c->node();
  return "/components/" + std::to_string(IndexOf(n->Components(), c));
}

}  // namespace

bool Reachable(const NavMesh& mesh, Vec3 from, Vec3 to, std::string& why) {
  dtNavMeshQuery* query = mesh.Query();
  const dtQueryFilter& filter = mesh.Filter();
  // Half sizes of the search box: half a unit sideways but two units up and down, so a point
  // somewhat above or below the floor still finds its polygon.
  const float extents[3] = {0.5f, 2.f, 0.5f};
  dtPolyRef start = 0, end = 0;
  float startPoint[3], endPoint[3];
  query->findNearestPoly(&from.x, extents, &filter, &start, startPoint);
  query->findNearestPoly(&to.x, extents, &filter, &end, endPoint);
  // Detour reports success even when the box holds no polygon and leaves the reference 0, so the
  // references are tested rather than the status.
  if (!start || !end) {
    why = !start ? "no polygon under the enemy" : "no polygon under the player start";
    return false;
  }
  // Longest corridor, in polygons, that can be returned; a longer one is truncated and ends up
  // reported as cut off.
  constexpr int kMaxPath = 4096;
  std::vector<dtPolyRef> path(kMaxPath);
  int count = 0;
  dtStatus status = query->findPath(start, end, startPoint, endPoint, &filter, path.data(), &count, kMaxPath);
  if (dtStatusFailed(status) || count == 0) {
    why = "the path search failed";
    return false;
  }
  // For an unreachable goal Detour still succeeds, with a path to the closest polygon it could
  // reach. The partial flag and the last polygon expose that; when both points share a polygon,
  // the path is that single entry and passes.
  if ((status & DT_PARTIAL_RESULT) || path[count - 1] != end) {
    why = "the path ends before the player start (cut off)";
    return false;
  }
  return true;
}

std::vector<std::string> ListProblems(const LevelManager& manager, const std::string& where) {
  std::vector<std::string> out;
  const auto& levels = manager.AuthoredLevels();
  if (levels.empty()) {
    out.push_back(where + ": lists no level: there is nothing to play");
    return out;
  }
  bool playable = false;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelProperties* level = levels[i].get();
    if (!level) {
      out.push_back(where + "/" + std::to_string(i) + ": names no level (null)");
      continue;
    }
    playable = playable || !level->isTutorial;
  }
  // Held back when null entries were already reported: a tutorial followed by a null yields only
  // the message for entry 1.
  if (!playable && out.empty())
    out.push_back(where + ": lists tutorial levels only: once they are done there is nothing left to cycle through");
  return out;
}

std::vector<std::string> CurrentLevelProblems(Engine& engine, const LevelManager& manager, Vec3 playerStart) {
  LevelProperties* level = manager.currentLevel.get();
  const LevelProperties* authored = manager.CurrentTemplate();
  if (!level || !authored) return {};  // the list's problems say why
  return LevelProblems(engine, *level, *authored, playerStart);
}

std::vector<std::string> LevelProblems(Engine& engine, LevelProperties& clone, const LevelProperties& authoredRef,
                                       Vec3 playerStart) {
  std::vector<std::string> out;
  LevelProperties* level = &clone;
  const LevelProperties* authored = &authoredRef;
  std::string file = engine.TemplateFile(authored->node());
  // A template without a known file is named by its node, so the message still points somewhere.
  if (file.empty()) file = authored->node()->name;
  std::string props = file + ": " + NodePointer(authored->node(), false, nullptr) + ComponentPointer(authored);
  auto problem = [&](const std::string& where, const std::string& what) { out.push_back(where + ": " + what); };

  bool hasTarget = false;
  // Targets count as well as enemies, so a level with an empty enemies list passes if a
  // TargetHealth sits anywhere in the clone.
  level->node()->ForEachInSubtree([&](Node& n) { hasTarget = hasTarget || n.GetComponent<TargetHealth>(); });
  if (level->enemies.empty() && !hasTarget)
    problem(props + "/enemies", "a level needs at least one enemy or target: nothing here can win it");

  Navigation& nav = Navigation::Get();
  if (!nav.HasMesh() || !nav.FindNearestPoint(playerStart, kOnMeshRadius).found) {
    std::string root = NodePointer(authored->node(), false, nullptr);
    problem(file + ": " + (root.empty() ? "/" : root),
            "no walkable ground under the player's start " + Describe(playerStart) +
                " (a navigation surface on the \"Ground\" layer, of some size): the player would fall for ever");
    return out;  // without ground no enemy can reach the player either
  }
  // The index into the clone's list doubles as the index in the template's JSON, which relies on
  // cloning keeping the order.
  for (std::size_t i = 0; i < level->enemies.size(); ++i) {
    std::string where = props + "/enemies/" + std::to_string(i);
    Enemy* enemy = level->enemies[i].get();
    if (!enemy) {
      problem(where, "names no enemy");
      continue;
    }
    Vec3 at = enemy->node()->Position();
    NavHit hit = nav.FindNearestPoint(at, kOnMeshRadius);
    if (!hit.found) {
      problem(where, "enemy \"" + enemy->node()->name + "\" at " + Describe(at) + " stands off the navigation mesh");
      continue;
    }
    std::string why;
    // Starts from the snapped position on the mesh, while playerStart is snapped inside Reachable.
    if (!Reachable(nav.Mesh(), hit.position, playerStart, why))
      problem(where, "enemy \"" + enemy->node()->name + "\" at " + Describe(at) + " cannot reach the player: " + why);
  }
  return out;
}

std::vector<std::string> SceneProblems(Engine& engine) {
  LevelManager* manager = engine.FindFirst<LevelManager>(true);
  // Scenes without levels, such as a loading scene, have nothing to check.
  if (!manager) return {};
  Scene& scene = engine.ActiveScene();
  std::string where =
      scene.Name() + ": " + NodePointer(manager->node(), true, &scene) + ComponentPointer(manager) + "/levels";
  auto out = ListProblems(*manager, where);
  Vec3 start(0);
  bool found = false;
  engine.ForEachLoadedNode([&](Node& n) {
    // The walk cannot be stopped early, so the flag makes the first tagged node win.
    if (found || n.tag != "Player") return;
    start = n.Position();
    found = true;
  });
  auto level = CurrentLevelProblems(engine, *manager, start);
  out.insert(out.end(), level.begin(), level.end());
  return out;
}

}  // namespace level_check
