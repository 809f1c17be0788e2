#pragma once
// A headless engine on the flow test content, with a settings store and an
// analytics queue of its own in a fresh directory, and the class-wide service
// values put back as at program start.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/time_manager.h"
#include "core/event.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/money_manager.h"
#include "flow/upgrade_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/journal.h"
#include "platform/store/settings_store.h"
#include "support/game_services.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"

namespace flow_test {

inline constexpr int kLoadingScene = 0;
inline constexpr int kGameScene = 1;
inline constexpr int kTutorialsOnlyScene = 2;

inline void ResetServices() {
  ResetGameServices();
}


}  // namespace flow_test

class FlowTest : public SceneTest {
 protected:
  FlowTest() {
    flow_test::ResetServices();
    FrameJournal::Get().Clear();
    Event::observer_ = [this](const std::string& name) { raised_.push_back(name); };
    engine().SetContentRoot(std::filesystem::path(STILLSHOT_TEST_DIR) / "flow" / "content");
  }
  ~FlowTest() override {
    Event::observer_ = nullptr;
    engine_.reset();
    flow_test::ResetServices();
    FrameJournal::Get().Clear();
  }

  SettingsStore& Store() { return SettingsStore::Get(); }
  /// Loads a scene of the test content and runs its first frame.
  void Load(int buildIndex) {
    engine().LoadSceneNow(buildIndex);
    Step();
  }
  LevelManager& Levels() { return *LevelManager::Instance(); }
  GameManager& Game() { return *GameManager::Instance(); }
  std::string Template() { return Levels().CurrentTemplateName(); }

  /// Analytics reports since the last call, as "op" or "op(arg)".
  std::vector<std::string> TakeReports() {
    std::vector<std::string> out;
    for (auto& j : FrameJournal::Get().analytics) {
      std::string s = j["op"].get<std::string>();
      if (j.contains("arg")) s += "(" + std::to_string(j["arg"].get<int>()) + ")";
      out.push_back(s);
    }
    FrameJournal::Get().analytics.clear();
    return out;
  }
  std::vector<std::string> TakeRaised() { return std::exchange(raised_, {}); }

  TempDir dir_{"flow", TempDir::kGameData};
  std::vector<std::string> raised_;
};
