#pragma once
/// What the autoplay bot sees of a level, the way a player reads the screen:
/// the living enemies and practice dummies, where their heads show on the
/// screen, and whether a tap there would reach them (nothing in the way, no
/// button under the finger).
#include <optional>
#include <vector>

#include "core/math.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class Engine;
class Camera;

/// Something to shoot: a living enemy or practice dummy.
struct AutoplayTarget {
  SceneNode root;
  /// Centre of its head collider ("mixamorig:Head"); the root when it has none.
  Vec3 head{0};
  /// Centre of its trunk, for when the head cannot be tapped.
  Vec3 chest{0};
  /// Feet: the root's position.
  Vec3 feet{0};
};

/// The living targets of the running level: the registry's enemies in
/// order, then the practice dummies. Empty outside the game scene.
std::vector<AutoplayTarget> LivingTargets(Engine& engine);

/// Centre of the head collider under `root` (or the root's position).
Vec3 HeadCentreOf(Node* root);

/// A tap that would put a shot on a target.
struct AutoplayAim {
  /// Where to tap (reference pixels).
  Vec2 screen{0};
  /// What the aim ray through it meets: the point the weapon will fire at.
  Vec3 point{0};
};

/// The tap that would shoot at `world`: its screen point is on screen and in
/// front of the camera, no interface element but the walking stick is under
/// it, and the aim ray through it (against `mask`) first meets one of the
/// `living` targets. None otherwise.
std::optional<AutoplayAim> AimAt(Engine& engine, const Camera& camera, const std::vector<AutoplayTarget>& living,
                                 Vec3 world, LayerMask mask);

/// Whether a bullet from `muzzle` toward `point` would first meet one of the
/// `living` targets (bullets meet everything but the reserved layer).
bool ClearShot(Vec3 muzzle, Vec3 point, const std::vector<AutoplayTarget>& living);

/// Whether a tap at this screen point would press nothing of the interface
/// but the walking stick.
bool ClearOfButtons(Engine& engine, Vec2 point);
