#pragma once
// A headless engine on the shipped content, with a settings store of its own
// in a fresh directory and every service's class-wide values put back as at
// program start (each test is a fresh run of the game).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "camera/camera_manager.h"
#include "combat/enemy_manager.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/money_manager.h"
#include "flow/upgrade_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/content.h"
#include "platform/engine/journal.h"
#include "platform/store/settings_store.h"
#include "support/game_services.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"
#include "tutorial/tutorial_manager.h"
#include "ui/ui_manager.h"

namespace content_test {

inline void ResetServices() { ResetGameServices(); }

/// The level templates shipped under content/levels/, by file name.
inline std::vector<std::string> LevelFiles() {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(STILLSHOT_DEFAULT_CONTENT) / "levels"))
    if (e.path().extension() == ".json") out.push_back("levels/" + e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace content_test

class ContentTest : public SceneTest {
 protected:
  ContentTest() {
    content_test::ResetServices();
    FrameJournal::Get().Clear();
    engine().SetContentRoot(STILLSHOT_DEFAULT_CONTENT);
  }
  ~ContentTest() override {
    engine_.reset();
    content_test::ResetServices();
    FrameJournal::Get().Clear();
  }

  /// A level template, or a test failure naming the content error.
  Node* LoadTemplate(const std::string& file) {
    try {
      return engine().Template(file);
    } catch (const ContentError& e) {
      ADD_FAILURE() << e.what();
      return nullptr;
    }
  }

  TempDir dir_{"content", TempDir::kGameData};
};
