// The combat fields of every trace line: the player's and the enemies' health
// and whereabouts, how many bullets are in the air, and each shot's track.
#include <string>
#include <unordered_map>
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

/// Each shot, by a number of its own, while it flies and once more on the
/// frame it stops: where it is, whom it may damage and whether it has. A
/// tool can follow every bullet's path and tell the shots that met their
/// target from those that also hit it.
nlohmann::json Shots(const std::vector<Bullet*>& bullets) {
  struct Track {
    long id;
    bool ended;
  };
  static std::unordered_map<const Bullet*, Track> tracks;
  static long next = 0;
  static std::unordered_map<const Bullet*, Track> seen;
  seen.clear();
  nlohmann::json out = nlohmann::json::array();
  for (const Bullet* b : bullets) {
    auto known = tracks.find(b);
    if (known == tracks.end() && !b->IsFlying()) continue;  // stopped before it was seen
    Track t = known != tracks.end() ? known->second : Track{next++, false};
    if (!t.ended) {
      Vec3 p = b->node()->Position();
      out.push_back({{"id", t.id}, {"pos", {p.x, p.y, p.z}}, {"tag", b->tags}, {"hit", b->HasDamaged()},
                     {"flying", b->IsFlying()}});
      t.ended = !b->IsFlying();
    }
    seen[b] = t;
  }
  // Bullets gone from the scene drop their numbers: a new one at the same
  // address is another shot.
  tracks.swap(seen);
  return out;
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
  std::vector<Bullet*> bullets = e.FindAll<Bullet>();
  for (Bullet* b : bullets)
    if (b->IsFlying()) ++flying;
  j["bullets"] = flying;
  j["shots"] = Shots(bullets);
}

[[maybe_unused]] const bool registeredCombat = [] {
  TraceWriter::AddContributor(ContributeCombat);
  return true;
}();

}  // namespace
