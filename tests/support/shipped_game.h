#pragma once
/// The shipped game scene playing a shipped level, headless at a fixed 1/60 s:
/// every script, physics and navigation run as in play. For behaviour that
/// depends on content (bodies, patrols, feet on the floor), which reduced rigs
/// would hide. Game data lives in a TempDir; services are fresh per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "combat/enemy.h"
#include "combat/enemy_manager.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/level_properties.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/content.h"
#include "platform/engine/journal.h"
#include "platform/engine/random.h"
#include "platform/store/settings_store.h"
#include "support/game_services.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"

class ShippedGameTest : public SceneTest {
 public:
  /// The numbers of the shipped levels (content/levels/lNN.json), for tests
  /// that run on each of them.
  static std::vector<int> ShippedLevels() {
    std::vector<int> out;
    const std::regex name("l([0-9]+)\\.json");
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(STILLSHOT_DEFAULT_CONTENT) / "levels")) {
      std::smatch m;
      const std::string file = e.path().filename().string();
      if (std::regex_match(file, m, name)) out.push_back(std::stoi(m[1]));
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 protected:
  static constexpr int kGameScene = 1;

  ShippedGameTest() {
    Reset();
    Random::Seed(1);
    engine().SetContentRoot(STILLSHOT_DEFAULT_CONTENT);
  }
  ~ShippedGameTest() override {
    engine_.reset();
    Reset();
  }

  /// Loads the game scene playing template l<index> ("L01" ...) with both
  /// tutorials done, and runs a few menu frames so every script has started.
  /// False (with a test failure) when another level came up.
  bool Load(int index) {
    SettingsStore::Get().SetInt("tutotialCount", 2);
    SettingsStore::Get().SetInt("level", index + 2);
    try {
      engine().LoadSceneNow(kGameScene);
    } catch (const ContentError& e) {
      ADD_FAILURE() << e.what();
      return false;
    }
    Step(5);
    LevelProperties* level = Level();
    char name[8];
    std::snprintf(name, sizeof name, "L%02d", index);
    if (!level || level->node()->name != name) {
      ADD_FAILURE() << "the game scene did not load " << name;
      return false;
    }
    return true;
  }

  /// Starts play; with `fullSpeed`, time stays at scale 1 even while the
  /// player stands (a parked player would otherwise slow it to a twentieth).
  void Play(bool fullSpeed) {
    if (fullSpeed)
      if (TimeManager* time = TimeManager::Instance()) {
        time->ResetTimeSettings();
        time->timeSlowable = false;
      }
    GameManager::Instance()->StartGame();
  }

  LevelProperties* Level() {
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->currentLevel.get() : nullptr;
  }
  Node* PlayerNode() {
    EnemyManager* registry = EnemyManager::Instance();
    return registry && registry->player.get() ? registry->player->node() : nullptr;
  }
  /// The level's authored enemies, living or not.
  std::vector<Node*> Enemies() {
    std::vector<Node*> out;
    if (LevelProperties* level = Level())
      for (const Ref<Enemy>& r : level->enemies)
        if (Enemy* e = r.get()) out.push_back(e->node());
    return out;
  }
  bool Playing() { return GameManager::Instance()->gameStatus == GameManager::GameStatus::PLAY; }

 private:
  static void Reset() {
    ResetGameServices();
    FrameJournal::Get().Clear();
    Analytics::Shutdown();
  }

  TempDir dir_{"shipped", TempDir::kGameData};
};
