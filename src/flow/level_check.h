#pragma once
/// The rules a level must meet to be playable, checked when the game scene
/// loads: a list with something left to play once the tutorials are done, and
/// for the level cloned: something to shoot (an enemy or a target), ground
/// under the player's start, and every enemy on the navigation mesh with a
/// path to the player. A level that breaks one would load and then never end
/// (the player falling for ever, or no last enemy to win on), so each is a
/// content error naming the file and the JSON pointer.
#include <string>
#include <vector>

#include "core/math.h"

class Engine;
class LevelManager;
class LevelProperties;
class NavMesh;

namespace level_check {

/// Whether the mesh holds a complete path from `from` to `to`; otherwise
/// `why` says where it stops.
bool Reachable(const NavMesh& mesh, Vec3 from, Vec3 to, std::string& why);

/// Problems of the manager's authored list of levels. `where` is the scene
/// file and pointer of the manager's "levels" field ("scenes/game.json:
/// /nodes/0/components/1/levels").
std::vector<std::string> ListProblems(const LevelManager& manager, const std::string& where);

/// Problems of the level the manager cloned, its mesh built, with the player
/// starting at `playerStart`; messages name the template's file.
std::vector<std::string> CurrentLevelProblems(Engine& engine, const LevelManager& manager, Vec3 playerStart);

/// The rules for one level: `clone` is in the scene with its mesh built,
/// `authored` the template it came from (whose file messages name).
std::vector<std::string> LevelProblems(Engine& engine, LevelProperties& clone, const LevelProperties& authored,
                                       Vec3 playerStart);

/// Both of the above for the active scene, when it has a LevelManager; the
/// player starts where the node tagged "Player" stands (the origin without one).
std::vector<std::string> SceneProblems(Engine& engine);

}  // namespace level_check
