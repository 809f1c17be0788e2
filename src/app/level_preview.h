#pragma once
/// The designers' level preview (`--preview-level NAME --screenshot FILE`):
/// one level template seen from high above, with its navigation mesh, its
/// look spline and its enemies marked, written to a PNG. Nothing of the
/// game runs: the level is cloned with its scripts stopped, so the picture
/// shows the level as authored.
#include <string>

struct Options;
class Engine;
class Node;

/// The level template called `name`: content/levels/NAME.json, or a template
/// of the game scene's level list (or of content/levels/) whose root is
/// called `name`. None, with `why` saying so and naming the levels there
/// are, when nothing matches. Throws ContentError when the file that
/// matches is broken.
Node* FindLevelTemplate(Engine& engine, const std::string& name, std::string& why);

/// What a preview lays over the level.
struct LevelPreview {
  Node* level = nullptr;   ///< the clone of the template
  Node* camera = nullptr;  ///< the top-down main camera
  int navTriangles = 0;    ///< of the navigation mesh overlay
  int splineMarkers = 0;
  int enemyMarkers = 0;  ///< enemies and practice dummies
};

/// Clones `level` into the active scene with every script stopped, builds
/// its navigation mesh, and adds the overlays (the mesh as thin flat
/// surfaces with its polygon edges, the look spline as a line of small
/// markers, a disc and a facing bar per enemy, a disc at the player's start)
/// and a narrow camera high above that frames it all, +Z up the picture.
LevelPreview BuildLevelPreview(Engine& engine, const Node& level);

/// The program in preview mode: finds the template, builds the preview and
/// writes the picture. Returns the exit code.
int RunLevelPreview(const Options& options);
