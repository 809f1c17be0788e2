#pragma once
/// Scene tests of the autoplay bot's pieces: a headless engine with the
/// game's walking stick over the lower screen, a main camera, and the
/// services reset per test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "control/movement_controller.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/store/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "support/author.h"
#include "support/game_services.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"

class AutoplayTest : public SceneTest {
 protected:
  AutoplayTest() {
    ResetServices();
  }
  ~AutoplayTest() override {
    engine_.reset();
    ResetServices();
  }
  static void ResetServices() {
    ResetGameServices();
  }

  Input& input() { return Input::Get(); }

  /// A fresh empty scene, for the next case of a table.
  void NewScene() {
    engine().NewEmptyScene();
    canvas_ = nullptr;
  }

  /// A screen canvas (created once).
  Node* CanvasNode() {
    if (!canvas_) {
      canvas_ = Make("Canvas");
      canvas_->AddComponent<Canvas>();
    }
    return canvas_;
  }

  /// The HUD's walking stick as the game authors it: the lower 645 rows,
  /// a 300-pixel ring shown only while a touch steers.
  MovementController* MakeStick() {
    Node* area = Make("joystick", CanvasNode());
    auto* r = area->AddComponent<UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};
    r->pivot = {0.5f, 0};
    r->sizeDelta = {0, MovementController::kWalkZoneTop};
    Node* ring = Make("background", area);
    ring->AddComponent<UiRect>()->sizeDelta = {300, 300};
    ring->AddComponent<Image>()->raycastTarget = false;
    Node* knob = Make("handle", ring);
    knob->AddComponent<UiRect>()->sizeDelta = {130, 130};
    knob->AddComponent<Image>()->raycastTarget = false;
    auto* stick = area->AddComponent<MovementController>();
    // The dead zone as the game authors it.
    Author(*stick, R"({"background": "@ring", "handle": "@knob", "deadZone": 0.05})"_json,
           {{"ring", ring}, {"knob", knob}});
    return stick;
  }

  /// A button of that name at `centre` (reference pixels), counting clicks.
  Button* MakeButton(const std::string& name, Vec2 centre, int* clicks) {
    Node* n = Make(name, CanvasNode());
    auto* r = n->AddComponent<UiRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->sizeDelta = {400, 160};
    r->SetAnchoredPosition(centre);
    n->AddComponent<Image>();
    auto* b = n->AddComponent<Button>();
    b->AddListener([clicks] { ++*clicks; });
    return b;
  }

  /// The main camera at `at`, looking along +Z.
  Camera* MakeCamera(Vec3 at = Vec3(0, 1.6f, 0), float fov = 50) {
    Node* n = Make("Main Camera");
    n->tag = "MainCamera";
    n->SetPosition(at);
    auto* c = n->AddComponent<Camera>();
    c->fieldOfView = fov;
    return c;
  }

 private:
  // The game manager reports to analytics: keep its queue out of the user's data.
  TempDir dir_{"autoplay", TempDir::kGameData};
  Node* canvas_ = nullptr;
};
