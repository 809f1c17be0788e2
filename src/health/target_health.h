#pragma once
/// A practice target. It takes bullets like an enemy and shows a health bar;
/// when destroyed it bursts into prepared pieces (only the head pieces on a
/// headshot, every piece otherwise) and the level is won.
#include <vector>

#include "core/ref.h"
#include "health/damageable_health.h"
#include "platform/engine/node.h"
#include "platform/render/renderer.h"

class TargetHealth : public DamageableHealth {
 public:
  /// Parents of the prepared head and body pieces.
  SceneNode headRoot;
  SceneNode bodyRoot;
  /// The intact dummy's renderer, hidden when it bursts.
  Ref<MeshRenderer> targetMesh;

  void Reflect(Fields& f) override;
  void OnStart() override;

  /// Shows the bar, then takes the damage. Ignored while dead.
  void TakeDamage(float damage) override;
  /// Bursts the dummy and wins the level (once).
  void Die() override;

  const std::vector<SceneNode>& HeadParts() const { return headParts; }
  /// Body pieces followed by the head pieces.
  const std::vector<SceneNode>& BodyParts() const { return bodyParts; }

 private:
  void Explode(const std::vector<SceneNode>& parts);

  std::vector<SceneNode> headParts;
  std::vector<SceneNode> bodyParts;
};
