/*
 * At creation the registry's player replaces the authored one, which stays if no registry exists.
 */
#include "combat/enemy.h"

#include "combat/enemy_manager.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(Enemy);

void Enemy::OnCreate() {
  if (EnemyManager* registry = EnemyManager::Instance()) targetPlayer = registry->player;
}
