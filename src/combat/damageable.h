#pragma once
/// The damage contract: what a bullet or an enemy needs of anything it can
/// hurt. Implemented by the scripts of enemies, the player and the target
/// dummies; found on a hit collider's node or one of its ancestors.
#include "platform/engine/node.h"

class BulletHitFX;

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  virtual bool IsDead() const = 0;
  virtual void SetIsDead(bool dead) = 0;
  virtual bool IsHeadShot() const = 0;
  virtual void SetIsHeadShot(bool headShot) = 0;
  /// The effect a bullet plays where it hits this object (authored).
  virtual BulletHitFX* DamageFX() const = 0;
  virtual void SetDamageFX(BulletHitFX* fx) = 0;
  /// Ignored while dead.
  virtual void TakeDamage(float damage) = 0;
  /// Ignored while dead; normally reached when the health runs out.
  virtual void Die() = 0;
};

/// The damageable on `node` itself, or none.
inline IDamageable* DamageableOn(const Node* node) { return node ? node->GetComponent<IDamageable>() : nullptr; }

/// The damageable on `node` or the nearest ancestor that has one: a hit on a
/// limb's collider reaches the character's health on its root.
inline IDamageable* FindDamageable(const Node* node) {
  return node ? node->GetComponentInParent<IDamageable>() : nullptr;
}
