#pragma once
/// The registry of the running level's enemies. It answers the one question
/// targeting needs (the nearest living enemy in front of a node that can
/// actually be seen) and decides the combat side of winning: when its last
/// enemy leaves, the level is won.
#include <vector>

#include "camera/enemy_view_query.h"
#include "control/player.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives
#include "platform/engine/fields.h"

class Enemy;
class LevelProperties;

class EnemyManager : public Service<EnemyManager>, public EnemyViewQuery {
 public:
  /// Height above the asking node from which line of sight is tested.
  static constexpr float kEyeHeight = 1.6f;
  static constexpr float kSightRadius = 0.01f;

  /// The player's character; enemies read it at their creation.
  Ref<Player> player;

  void Reflect(Fields& f) override { f("player", player); }
  /// Takes the current level's enemy list: the level's own list object, so
  /// that a removal here is a removal there.
  void OnStart() override;

  /// Appends, without a duplicate check.
  void AddEnemy(Enemy* enemy);
  /// Removes the first occurrence (if any); when the list is then empty the
  /// level is won, whatever the status and however often this happens.
  void RemoveEnemy(Enemy* enemy);

  /// The nearest living enemy closer than `distance` to `pos`.
  Enemy* GetClosest(Node* pos, float distance);
  /// The nearest living enemy whose view angle from `pos`'s forward is below
  /// `angle` degrees, closer than `distance`, and in line of sight: a thin
  /// sphere swept from 1.6 above `pos` parallel to the line toward it meets
  /// a collider on the "Enemy" layer first. Ties keep list order.
  Enemy* GetClosestAngleView(Node* pos, float angle, float distance);
  Component* GetClosestAngleView(SceneNode pos, float angle, float distance) override;

  /// The registered enemies, in list order.
  const std::vector<Ref<Enemy>>& Enemies() const { return List(); }

 private:
  /// The level's list while the level lives; otherwise the registry's own,
  /// which keeps what the level's list last held through the registry.
  std::vector<Ref<Enemy>>& List();
  const std::vector<Ref<Enemy>>& List() const;
  bool IsDead(Enemy* enemy) const;
  /// The living enemies, nearest first (ties in list order), in `byDistance_`.
  const std::vector<Enemy*>& LiveByDistance(Node* pos);

  Ref<LevelProperties> level_;
  std::vector<Ref<Enemy>> own_;
  // Asked every frame by the camera; the lists keep their storage.
  std::vector<Enemy*> byDistance_, candidates_;
  std::vector<std::pair<float, Enemy*>> distances_;
};
