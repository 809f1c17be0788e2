// The game-flow fields of every trace line: where the play-through stands and
// which level is being played.
#include "app/trace.h"
#include "flow/coin_reward.h"
#include "flow/focus_upgrade.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/money_manager.h"
#include "platform/engine/engine.h"

namespace {

void ContributeFlow(nlohmann::json& j) {
  j["status"] = nullptr;
  j["level"] = nullptr;
  j["tutorialCount"] = nullptr;
  j["template"] = nullptr;
  j["money"] = nullptr;
  j["earned"] = nullptr;
  j["focusLevel"] = nullptr;
  if (!Engine::HasCurrent()) return;
  Engine& e = Engine::Current();
  // Looked up, not asked for: the trace must not make a holder for a service
  // the scene lacks.
  if (GameManager* game = e.FindFirst<GameManager>()) j["status"] = GameStatusName(game->gameStatus);
  if (LevelManager* levels = e.FindFirst<LevelManager>()) {
    j["level"] = levels->Level();
    j["tutorialCount"] = levels->TutotialCount();
    std::string name = levels->CurrentTemplateName();
    if (!name.empty()) j["template"] = name;
  }
  if (MoneyManager* wallet = e.FindFirst<MoneyManager>()) j["money"] = wallet->TotalMoney();
  if (CoinReward* reward = e.FindFirst<CoinReward>()) j["earned"] = reward->Earned();
  if (FocusUpgrade* focus = e.FindFirst<FocusUpgrade>()) j["focusLevel"] = focus->Level();
}

[[maybe_unused]] const bool registeredFlow = [] {
  TraceWriter::AddContributor(ContributeFlow);
  return true;
}();

}  // namespace
