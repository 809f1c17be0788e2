#include "combat/enemy_manager.h"

#include <algorithm>
#include <cmath>

#include "combat/damageable.h"
#include "combat/enemy.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/level_properties.h"
#include "platform/engine/registry.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"

STILLSHOT_COMPONENT(EnemyManager);

namespace {

/// Degrees between `forward` and `d`, computed as the view test has always
/// computed it, so that edge cases land the same way.
float ViewAngle(Vec3 forward, Vec3 d) {
  float lengths = math::Length(d) * math::Length(forward);
  if (lengths < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(d, forward) / lengths, -1.f, 1.f)) * 57.29578f;
}

}  // namespace

void EnemyManager::OnStart() {
  LevelManager* levels = LevelManager::Instance();
  if (LevelProperties* level = levels ? levels->currentLevel.get() : nullptr) {
    level_ = Ref<LevelProperties>(level);
    own_ = level->enemies;
  }
}

std::vector<Ref<Enemy>>& EnemyManager::List() {
  // A level swapped out without a scene load must not leave us holding its
  // freed list.
  if (LevelProperties* level = level_.get()) return level->enemies;
  return own_;
}

const std::vector<Ref<Enemy>>& EnemyManager::List() const {
  if (LevelProperties* level = level_.get()) return level->enemies;
  return own_;
}

void EnemyManager::AddEnemy(Enemy* enemy) {
  List().emplace_back(enemy);
  own_ = List();
}

void EnemyManager::RemoveEnemy(Enemy* enemy) {
  auto& list = List();
  auto it = std::find_if(list.begin(), list.end(), [enemy](const Ref<Enemy>& r) { return r.get() == enemy; });
  if (it != list.end()) list.erase(it);
  own_ = list;
  if (list.empty())
    if (GameManager* game = GameManager::Instance()) game->Success();
}

bool EnemyManager::IsDead(Enemy* enemy) const {
  IDamageable* d = DamageableOn(enemy->node());
  return d && d->IsDead();
}

const std::vector<Enemy*>& EnemyManager::LiveByDistance(Node* pos) {
  Vec3 from = pos->Position();
  distances_.clear();
  for (const Ref<Enemy>& r : List())
    if (Enemy* e = r.get(); e && !IsDead(e)) distances_.emplace_back(math::Distance(from, e->node()->Position()), e);
  // Insertion sort: stable, in place, and the list is a level's enemies.
  for (std::size_t i = 1; i < distances_.size(); ++i) {
    auto item = distances_[i];
    std::size_t j = i;
    for (; j > 0 && item.first < distances_[j - 1].first; --j) distances_[j] = distances_[j - 1];
    distances_[j] = item;
  }
  byDistance_.clear();
  for (auto& [d, e] : distances_) byDistance_.push_back(e);
  return byDistance_;
}

Enemy* EnemyManager::GetClosest(Node* pos, float distance) {
  if (!pos) return nullptr;
  Vec3 from = pos->Position();
  for (Enemy* e : LiveByDistance(pos))
    if (math::Distance(from, e->node()->Position()) < distance) return e;
  return nullptr;
}

Enemy* EnemyManager::GetClosestAngleView(Node* pos, float angle, float distance) {
  if (!pos) return nullptr;
  Vec3 from = pos->Position();
  Vec3 forward = pos->Forward();
  auto& candidates = candidates_;
  candidates.clear();
  for (Enemy* e : LiveByDistance(pos)) {
    Vec3 d = e->node()->Position() - from;
    if (ViewAngle(forward, d) < angle && math::Length(d) < distance) candidates.push_back(e);
  }
  int enemyLayer = Layers::FromName("Enemy");
  Vec3 eye = from + math::Up() * kEyeHeight;
  PhysicsWorld& world = PhysicsWorld::Get();
  for (Enemy* e : candidates) {
    // Parallel to the line between the two nodes, so it passes 1.6 above the
    // enemy's node; any enemy collider counts as seeing it.
    auto hit = world.SphereCast(eye, kSightRadius, e->node()->Position() - from, PhysicsWorld::kNoLimit,
                                Layers::DefaultRaycast());
    if (hit && hit->node && enemyLayer >= 0 && hit->node->layer == enemyLayer) return e;
  }
  return nullptr;
}

Component* EnemyManager::GetClosestAngleView(SceneNode pos, float angle, float distance) {
  return GetClosestAngleView(pos.get(), angle, distance);
}
