// The AI field of every trace line: which state each enemy is in. It shares
// the `enemies` array with the combat fields, matched by enemy, so a line
// holds one entry per enemy whichever of the two writes first.
#include <string>
#include <vector>

#include "ai/state_manager.h"
#include "app/trace.h"
#include "combat/enemy.h"
#include "platform/engine/engine.h"

namespace {

struct EnemyState {
  std::string name;
  std::string state;
  Vec3 pos;
  bool reached;  // patrolling: its patrol point counts as reached
};

std::vector<EnemyState> States(Engine& e) {
  std::vector<EnemyState> out;
  // The same walk as the combat fields', so the entries line up by index.
  for (Enemy* enemy : e.FindAll<Enemy>()) {
    Node* n = enemy->node();
    const StateManager* brain = n->GetComponent<StateManager>();
    out.push_back({n->name, brain ? brain->CurrentStateName() : "", n->Position(),
                   brain && brain->enemyPatrolState.IsReached()});
  }
  return out;
}

void ContributeAi(nlohmann::json& j) {
  if (!Engine::HasCurrent()) return;
  std::vector<EnemyState> states = States(Engine::Current());
  nlohmann::json& entries = j["enemies"];
  if (!entries.is_array() || entries.size() != states.size()) {
    // Written first: the entries start here, and the combat fields join them.
    entries = nlohmann::json::array();
    for (const EnemyState& s : states)
      entries.push_back({{"name", s.name}, {"state", s.state}, {"pos", {s.pos.x, s.pos.y, s.pos.z}}, {"reached", s.reached}});
    return;
  }
  for (std::size_t i = 0; i < states.size(); ++i) {
    nlohmann::json* entry = &entries[i];
    if (!entry->contains("name") || (*entry)["name"] != states[i].name) {
      // Out of step (two walks disagreeing): match by name instead.
      entry = nullptr;
      for (auto& candidate : entries)
        if (candidate.value("name", std::string()) == states[i].name && !candidate.contains("state")) {
          entry = &candidate;
          break;
        }
      if (!entry) continue;
    }
    (*entry)["state"] = states[i].state;
    (*entry)["reached"] = states[i].reached;
  }
}

[[maybe_unused]] const bool registeredAi = [] {
  TraceWriter::AddContributor(ContributeAi);
  return true;
}();

}  // namespace
