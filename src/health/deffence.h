#pragma once
/// Protection worn by an enemy (a helmet or body armour). It sits on the node
/// of the collider it guards and soaks up the bullets that hit that collider
/// until its own health runs out; then it breaks into its prepared pieces,
/// which fly off, and leaves no collider behind, so later bullets reach the
/// body part under it. Bullets treat it before anything else they hit.
#include <cstdint>
#include <vector>

#include "combat/armour.h"
#include "core/ref.h"
#include "health/health.h"
#include "platform/engine/node.h"

class BulletHitFX;

class Deffence : public Health, public IArmour {
 public:
  /// Parent of the prepared pieces of the protection.
  SceneNode helmetPartsRoot;
  /// The intact protection's visible node.
  SceneNode targetMesh;

  void Reflect(Fields& f) override;
  void OnStart() override;

  void SetHealth(float health) override { SetCurrentValue(health); }
  void ChangeHealth(float value) override { SetCurrentValue(CurrentValue() + value); }

  bool IsDead() const override { return isDead_; }
  void SetIsDead(bool dead) { isDead_ = dead; }
  /// The effect bullets play where they hit the protection (authored).
  BulletHitFX* DamageFX() const override;
  void SetDamageFX(BulletHitFX* fx);

  /// Ignored once broken.
  void TakeDamage(float damage);
  /// Breaks the protection (once): pieces fly off, the guarded collider goes.
  void Die();

  /// The pieces found at start, inactive ones included.
  const std::vector<SceneNode>& Pieces() const { return helmetParts; }

 private:
  void Explode(const std::vector<SceneNode>& parts);

  std::vector<SceneNode> helmetParts;
  bool isDead_ = false;
  Ref<BulletHitFX> damageFX_;
};

/// A helmet: guards the head collider.
class Helmet : public Deffence {};
/// Body armour: guards the chest.
class Armor : public Deffence {};

enum class DeffenceType : std::int32_t { None = 0, Helmet = 1, Armor = 2 };
STILLSHOT_ENUM(DeffenceType, "None", "Helmet", "Armor")

/// Which protection an enemy wears; a record for the authored data, read by
/// nothing at run time.
class EnemyDeffence : public Script {
 public:
  DeffenceType deffenceType = DeffenceType::None;
  Ref<Helmet> helmet;
  Ref<Armor> armor;

  void Reflect(Fields& f) override {
    f("deffenceType", deffenceType);
    f("helmet", helmet);
    f("armor", armor);
  }
};
