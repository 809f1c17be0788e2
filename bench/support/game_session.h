#pragma once
/// The shipped game run headless for a benchmark: a settings store of its own
/// in a fresh directory, every service's class-wide values put back as at
/// program start, the game's plain log lines kept off the table, and the game
/// scene loaded with a chosen level template playing.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "camera/camera_manager.h"
#include "combat/enemy_manager.h"
#include "combat/object_pooler.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/level_properties.h"
#include "flow/money_manager.h"
#include "flow/upgrade_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/content.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/store/settings_store.h"
#include "tutorial/tutorial_manager.h"
#include "ui/ui_manager.h"
#include "../../tests/support/game_services.h"

namespace bench {

constexpr int kGameScene = 1;
constexpr float kFrame = 1.f / 60.f;
constexpr unsigned long long kSeed = 1;

/// Both tutorials count as finished, so level number N plays template
/// l(N - 2): the "level" key the game itself stores.
inline int LevelNumberOf(int templateIndex) { return templateIndex + 2; }

class GameSession {
 public:
  explicit GameSession(const std::string& tag) {
    Log::SetEcho(false);
    logSink_ = Log::AddSink([](LogLevel l, const std::string& text) {
      if (l != LogLevel::Line) std::fprintf(stderr, "%s: %s\n", l == LogLevel::Warning ? "warning" : "error", text.c_str());
    });
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("stillshot-bench-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ResetServices();
    SettingsStore::SetDataDir(dir_);
    Random::Seed(kSeed);
    engine_ = std::make_unique<Engine>();
    engine_->SetContentRoot(STILLSHOT_DEFAULT_CONTENT);
  }

  ~GameSession() {
    engine_.reset();
    ResetServices();
    SettingsStore::SetDataDir({});
    Log::RemoveSink(logSink_);
    Log::SetEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Engine& engine() { return *engine_; }

  /// Loads the game scene playing l<templateIndex> (1-based), runs a few
  /// frames of the menu so every script has started, and checks that the
  /// level is the one named. Returns why not ("" when it is).
  std::string LoadGame(int templateIndex, const std::string& levelName) {
    SettingsStore::Get().SetInt("tutotialCount", 2);
    SettingsStore::Get().SetInt("level", LevelNumberOf(templateIndex));
    try {
      engine_->LoadSceneNow(kGameScene);
    } catch (const ContentError& e) {
      return std::string("content error: ") + e.what();
    }
    for (int i = 0; i < 5; ++i) engine_->Tick(kFrame);
    LevelManager* levels = LevelManager::Instance();
    LevelProperties* level = levels ? levels->currentLevel.get() : nullptr;
    if (!level || level->node()->name != levelName) return "the game scene did not load " + levelName;
    return "";
  }

  /// The level being played (none before LoadGame).
  LevelProperties* Level() {
    LevelManager* levels = LevelManager::Instance();
    return levels ? levels->currentLevel.get() : nullptr;
  }

  static void ResetServices() {
    ResetGameServices();
    // The game manager reports to analytics: its queue lives in our directory
    // and goes with it.
    Analytics::Shutdown();
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
  int logSink_ = 0;
};

}  // namespace bench
