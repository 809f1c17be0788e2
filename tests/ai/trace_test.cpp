// The trace line names each enemy's state in the one `enemies` array that
// also carries its health.
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "ai_fixture.h"
#include "app/trace.h"

namespace aitest {
namespace {

using Trace = AiTest;

// The three positions are picked for three different states under the default ranges of 6 and 10:
// 4 m away attacks, 15 m away patrols, and the third is killed. The first Step lets them all start
// and decide, and the second runs after the death.
TEST_F(Trace, EachEnemyEntryCarriesItsStateBesideItsHealth) {
  Level({0, 0, 0});
  AddEnemy("Near", {0, 0, 4});
  AddEnemy("Far", {0, 0, 15});
  EnemyRig dead = AddEnemy("Dead", {-8, 0, 0});
  Step();
  dead.health->TakeDamage(100);
  Step();

  // The process id keeps test processes running side by side from writing to the same file.
  auto file = std::filesystem::temp_directory_path() / ("stillshot-ai-trace-" + std::to_string(::getpid()) + ".jsonl");
  {
    // The block destroys the writer before the file is read back, so the check does not depend on
    // when it flushes.
    TraceWriter trace(file.string());
    ASSERT_TRUE(trace.Ok());
    trace.WriteFrame(engine());
  }
  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  std::filesystem::remove(file);
  nlohmann::json j = nlohmann::json::parse(line);

  ASSERT_TRUE(j["enemies"].is_array());
  ASSERT_EQ(j["enemies"].size(), 3u) << j["enemies"].dump();
  std::map<std::string, nlohmann::json> byName;
  // Keyed by name, so the order of the array does not matter.
  for (auto& e : j["enemies"]) byName[e.value("name", "")] = e;
  struct Case {
    const char* name;
    const char* state;
    bool dead;
  };
  for (const Case& c : {Case{"Near", "attack", false}, Case{"Far", "patrol", false}, Case{"Dead", "die", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(byName.count(c.name));
    const nlohmann::json& e = byName[c.name];
    EXPECT_EQ(e.value("state", ""), c.state);
    ASSERT_TRUE(e.contains("dead")) << e.dump();
    EXPECT_EQ(e["dead"], c.dead);
    EXPECT_TRUE(e.contains("health"));
    ASSERT_TRUE(e.contains("pos"));
    EXPECT_EQ(e["pos"].size(), 3u);
  }
}

}  // namespace
}  // namespace aitest
