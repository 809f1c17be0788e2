#pragma once
/// An impact effect: which particle template to clone where something was
/// hit, how to turn it along the surface and how long it lives. Only its
/// fields matter; it may sit on a template or on a scene object.
#include <optional>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/render/particles.h"

class Node;

class BulletHitFX : public Script {
 public:
  /// The effect cloned per impact.
  Ref<ParticleSystem> hitFX;
  /// Extra turn of the surface normal, Euler degrees.
  Vec3 rotationAngle{0, 0, 0};
  /// Seconds of game time each clone lives.
  float destroyTime = 2;
  /// Turn the clone's up axis along the surface normal.
  bool putNormal = true;
  /// Attach the clone to the object that was hit, so it moves with it.
  bool putChild = true;

  void Reflect(Fields& f) override;

  /// Whether bullets play this effect when they damage something.
  bool IsActive() const { return isActive_; }

  /// Clones the effect at `position` (under `parent` when given and
  /// `putChild`), turns it along `normal`, and destroys it `destroyTime`
  /// seconds later. Returns the clone.
  Node* HitFX(Vec3 position, std::optional<Vec3> normal = std::nullopt, Node* parent = nullptr);

 private:
  bool isActive_ = false;
};
