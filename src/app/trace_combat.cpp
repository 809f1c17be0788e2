// The combat fields of every trace line: the player's and the enemies' health
// and whereabouts, and how many bullets are in the air.
#include <string>
#include <vector>

#include "app/trace.h"
#include "combat/bullet.h"
#include "combat/damageable.h"
#include "combat/enemy.h"
#include "health/health.h"
#include "health/player_health.h"
#include "platform/engine/engine.h"

namespace {

nlohmann::json Position(const Node* n) {
  Vec3 p = n->Position();
  return {p.x, p.y, p.z};
}

/// The enemy's entry in `entries`: the one at `index` when it names this
/// enemy (the AI fields walk the enemies the same way), else the first of
/// that name still without combat fields; none when there is no such entry.
nlohmann::json* EntryFor(nlohmann::json& entries, std::size_t index, const std::string& name) {
  if (index < entries.size() && entries[index].value("name", std::string()) == name) return &entries[index];
  for (auto& candidate : entries)
    if (candidate.value("name", std::string()) == name && !candidate.contains("health")) return &candidate;
  return nullptr;
}

void ContributeCombat(nlohmann::json& j) {
  j["player"] = nullptr;
  j["bullets"] = 0;
  if (!Engine::HasCurrent()) {
    if (!j["enemies"].is_array()) j["enemies"] = nlohmann::json::array();
    return;
  }
  Engine& e = Engine::Current();
  // Looked up, not asked for: the trace must not make a holder for a service
  // the scene lacks.
  if (PlayerHealth* p = e.FindFirst<PlayerHealth>())
    j["player"] = {{"pos", Position(p->node())}, {"health", p->CurrentValue()}, {"dead", p->IsDead()}};

  std::vector<Enemy*> enemies = e.FindAll<Enemy>();
  nlohmann::json& entries = j["enemies"];
  // Another layer may have written the entries already: join them.
  if (!entries.is_array() || entries.size() != enemies.size()) entries = nlohmann::json::array();
  bool fresh = entries.empty();
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    Node* n = enemies[i]->node();
    if (fresh) {
      nlohmann::json entry = nlohmann::json::object();
      entry["name"] = n->name;
      entries.push_back(std::move(entry));
    }
    nlohmann::json* entry = EntryFor(entries, i, n->name);
    if (!entry) continue;
    (*entry)["health"] = nullptr;
    if (auto* h = n->GetComponent<Health>()) (*entry)["health"] = h->CurrentValue();
    IDamageable* d = DamageableOn(n);
    (*entry)["dead"] = d && d->IsDead();
    (*entry)["pos"] = Position(n);
  }
  int flying = 0;
  for (Bullet* b : e.FindAll<Bullet>())
    if (b->IsFlying()) ++flying;
  j["bullets"] = flying;
}

[[maybe_unused]] const bool registered = [] {
  TraceWriter::AddContributor(ContributeCombat);
  return true;
}();

}  // namespace
