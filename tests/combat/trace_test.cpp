// The frame trace shows the player, the enemies and the bullets in flight.
#include "app/trace.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "combat/combat_fixture.h"
#include "combat/enemy.h"
#include "health/enemy_health.h"
#include "health/player_health.h"

namespace {

using TraceTest = CombatTest;

// The file must end in a complete JSON line. An empty file leaves nothing to parse, and the parse
// throws.
nlohmann::json LastLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return nlohmann::json::parse(last);
}

TEST_F(TraceTest, LinesCarryPlayerEnemiesAndBulletsInFlight) {
  Play();
  Node* p = Make("Player");
  p->SetPosition({1, 0, 2});
  auto* player = p->AddComponent<PlayerHealth>();
  // Creation order matters: the checks below expect Grunt at index 0 and Brute at index 1.
  for (const char* name : {"Grunt", "Brute"}) {
    Node* e = Make(name);
    e->AddComponent<Enemy>();
    e->AddComponent<EnemyHealth>();
  }
  Bullet* tpl = BulletTemplate();
  Fire(tpl, {0, 5, 0}, {0, 5, 10});
  Fire(tpl, {0, 6, 0}, {0, 6, 10});
  Fire(tpl, {0, 7, 0}, {0, 7, 10}, 10, 10, 100, 0);  // ends in its first frame
  Step();
  // Damage comes after the Step, so the trace must show it without another frame running. The
  // player goes from 100 to 80, and Brute loses all 100.
  player->TakeDamage(20);
  engine().FindNode("Brute")->GetComponent<EnemyHealth>()->TakeDamage(100);

  // The process id keeps test runs going on side by side from sharing a file.
  auto file = std::filesystem::temp_directory_path() / ("stillshot-trace-" + std::to_string(::getpid()) + ".jsonl");
  {
    // The inner block ends the writer's life before the file is read back.
    TraceWriter trace(file.string());
    ASSERT_TRUE(trace.Ok());
    trace.WriteFrame(engine());
  }
  nlohmann::json j = LastLine(file);
  // Removed before the checks, so a failed ASSERT below cannot leave the file behind.
  std::filesystem::remove(file);

  EXPECT_EQ(j["player"]["health"], 80);
  EXPECT_EQ(j["player"]["dead"], false);
  EXPECT_EQ(j["player"]["pos"], nlohmann::json({1, 0, 2}));
  ASSERT_EQ(j["enemies"].size(), 2u);
  EXPECT_EQ(j["enemies"][0]["name"], "Grunt");
  EXPECT_EQ(j["enemies"][0]["health"], 100);
  EXPECT_EQ(j["enemies"][1]["dead"], true);
  EXPECT_EQ(j["enemies"][1]["health"], 0);
  EXPECT_EQ(j["bullets"], 2) << "the bullet that ended is not in flight";
}

}  // namespace
