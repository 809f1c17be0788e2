/*
 * Stateless helpers for the enemy states and scripts, reading the game manager, the clock and the
 * nodes afresh on each call.
 */
#include "ai/ai_common.h"

#include <limits>

#include "flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/outline.h"

namespace ai {

bool Playing() {
  GameManager* game = GameManager::Instance();
  return game && game->gameStatus == GameManager::GameStatus::PLAY;
}

float DistanceBetween(const Node* enemy, const Player* player) {
  // Infinity fails every "d <= range" test, so a missing player sends idle, chase and attack to
  // patrol, and patrol carries on.
  if (!enemy || !player || !player->node()) return std::numeric_limits<float>::infinity();
  return math::Distance(enemy->Position(), player->node()->Position());
}

float UpdateDeltaTime() {
  const Time& t = GameTime();
  return t.inPhysicsStep ? t.fixedDeltaTime : t.deltaTime;
}

void SetOutline(Node* enemy, bool on) {
  if (!enemy) return;
  if (Outline* outline = enemy->GetComponent<Outline>()) outline->SetEnabled(on);
}

}  // namespace ai
