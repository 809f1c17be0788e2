// The real program, headless, on an authored level with three enemies moved
// within chase range of a player who never moves: the trace shows them
// leaving idle, closing in and shooting, the player's health falling, and
// the level lost.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

/// Moves the level's enemy instances, in file order, to `places`; returns
/// how many enemies the level has.
std::size_t PlaceEnemies(json& node, const std::vector<std::array<float, 3>>& places, std::size_t& next) {
  std::size_t found = 0;
  if (node.contains("prefab") && node["prefab"].get<std::string>().rfind("prefabs/enemies/", 0) == 0) {
    if (next < places.size()) node["position"] = places[next];
    ++next;
    ++found;
  }
  if (node.contains("children"))
    for (json& child : node["children"]) found += PlaceEnemies(child, places, next);
  return found;
}

float FlatDistance(const json& a, const json& b) {
  float dx = a[0].get<float>() - b[0].get<float>(), dz = a[2].get<float>() - b[2].get<float>();
  return std::sqrt(dx * dx + dz * dz);
}

TEST(EnemiesEndToEnd, ThreeEnemiesHuntDownAStandingPlayerAndTheLevelIsLost) {
  TempDir dir;
  // The shipped content, with the second normal level's three enemies
  // placed within chase range ahead of the player's start at the origin.
  fs::path content = dir.path() / "content";
  fs::copy(STILLSHOT_DEFAULT_CONTENT, content, fs::copy_options::recursive);
  fs::path levelFile = content / "levels" / "l02.json";
  json level = ReadJson(levelFile);
  std::size_t next = 0;
  const std::vector<std::array<float, 3>> places = {{1, 0, 8.5f}, {0, 0, 10}, {-1, 0, 11}};
  ASSERT_EQ(PlaceEnemies(level, places, next), 3u) << "the level no longer has three enemies";
  std::ofstream(levelFile) << level.dump(1);

  fs::path data = dir.path() / "data", script = dir.path() / "play.txt", trace = dir.path() / "trace.jsonl";
  fs::create_directories(data);
  std::string common = "--headless --data-dir '" + data.string() + "'";
  // Both tutorials finished, level 4: the second normal level.
  ASSERT_EQ(program::Run(common + " --set-int tutotialCount=2 --set-int level=4").code, 0);
  // The loading scene is over by frame 400; the player then never touches the joystick.
  std::ofstream(script) << "# press play, then stand still\n400 ui playButton\n";
  ASSERT_EQ(program::Run(common + " --fps 60 --seed 1 --content '" + content.string() + "' --input-script '" +
                         script.string() + "' --trace '" + trace.string() + "' --frames 10000")
                .code,
            0);

  std::vector<json> frames = program::ReadTrace(trace);
  ASSERT_FALSE(frames.empty());

  std::size_t play = 0, firstAttack = 0, firstHit = 0, fail = 0;
  std::vector<float> startDistance(3, 0), closest(3, 1e9f);
  json start;
  float health = 100;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const json& f = frames[i];
    if (f["status"] != "PLAY" && f["status"] != "FAIL") continue;
    ASSERT_EQ(f["template"], "L02");
    ASSERT_EQ(f["enemies"].size(), 3u) << "frame " << f["frame"];
    const json& p = f["player"];
    if (!play) {
      play = i;
      start = p["pos"];
      // The play button's click lands late in its frame, so the enemies'
      // first update in play is the next frame: nobody stays idle then, and
      // all three are within chase range.
      ASSERT_LT(i + 1, frames.size());
      for (std::size_t k = 0; k < 3; ++k) {
        const json& e = frames[i + 1]["enemies"][k];
        EXPECT_NE(e["state"], "idle") << e["name"];
        EXPECT_NE(e["state"], "patrol") << e["name"];
        EXPECT_EQ(f["enemies"][k]["state"], "idle") << e["name"] << " before play";
        startDistance[k] = FlatDistance(e["pos"], start);
      }
    }
    EXPECT_LT(FlatDistance(p["pos"], start), 0.01f) << "the player moved, frame " << f["frame"];
    for (std::size_t k = 0; k < 3; ++k) {
      const json& e = f["enemies"][k];
      closest[k] = std::min(closest[k], FlatDistance(e["pos"], start));
      if (!firstAttack && e["state"] == "attack") firstAttack = i;
      EXPECT_NE(e["state"], "die");
    }
    float now = p["health"].get<float>();
    EXPECT_LE(now, health) << "health rose, frame " << f["frame"];
    if (!firstHit && now < health) firstHit = i;
    health = now;
    if (f["status"] == "FAIL") {
      fail = i;
      break;
    }
  }
  ASSERT_GT(play, 0u) << "the game never started";
  ASSERT_GT(firstAttack, play) << "nobody attacked";
  ASSERT_GT(firstHit, firstAttack) << "the player was never hit";
  ASSERT_GT(fail, firstHit) << "the level was never lost";
  for (std::size_t k = 0; k < 3; ++k)
    EXPECT_LT(closest[k], startDistance[k] - 1.5f) << "enemy " << k << " did not close in";
  EXPECT_EQ(health, 0);
  EXPECT_EQ(frames[fail]["player"]["dead"], true);
}

}  // namespace
