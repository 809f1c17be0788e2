#pragma once
/// Scene tests of player control: the HUD's joystick on a screen canvas,
/// fingers fed through the input layer, and the services reset per test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "camera/camera_manager.h"
#include "control/movement_controller.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"
#include "platform/input/input.h"
#include "platform/store/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/vcam/virtual_camera.h"
#include "support/author.h"
#include "support/game_services.h"
#include "support/scene_test.h"
#include "support/temp_dir.h"

class ControlTest : public SceneTest {
 protected:
  ControlTest() {
    ResetServices();
  }
  ~ControlTest() override {
    engine_.reset();
    ResetServices();
  }
  static void ResetServices() {
    ResetGameServices();
  }

  Input& input() { return Input::Get(); }
  Time& time() { return engine().time(); }

  /// The HUD joystick over the whole screen, as the game authors it: a
  /// 300-pixel ring (full tilt at 150 pixels from the press) that the
  /// controller shows only while a touch steers.
  MovementController* MakeJoystick() {
    Node* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    Node* area = Make("joystick", canvas);
    auto* r = area->AddComponent<UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    ring = Make("ring", area);
    ring->AddComponent<UiRect>()->sizeDelta = {300, 300};
    ring->AddComponent<Image>()->sprite = "ring";
    Node* knob = Make("handle", ring);
    knob->AddComponent<UiRect>()->sizeDelta = {120, 120};
    knob->AddComponent<Image>()->sprite = "circle";
    auto* stick = area->AddComponent<MovementController>();
    Author(*stick, R"({"background": "@ring", "handle": "@knob"})"_json, {{"ring", ring}, {"knob", knob}});
    return stick;
  }

  void Press(Vec2 p) {
    input().Press(p);
    Step();
  }
  void Drag(Vec2 p) {
    input().Move(p);
    Step();
  }
  void Release() {
    input().Release();
    Step();
  }

  /// A game manager whose status is already PLAY.
  GameManager* StartPlay() {
    auto* gm = Make("GameManager")->AddComponent<GameManager>();
    gm->gameStatus = GameManager::GameStatus::PLAY;
    return gm;
  }

  /// The "FPS" camera, current under a camera manager.
  VirtualCamera* MakeCameras(float fov = TimeManager::kMovingFov) {
    Node* n = Make("FPS");
    auto* cam = n->AddComponent<VirtualCamera>();
    cam->fieldOfView = fov;
    auto* cams = Make("CameraManager")->AddComponent<CameraManager>();
    cams->cameras.push_back({"FPS", Ref<VirtualCamera>(cam)});
    return cam;
  }

  /// What time control drives: the screen effects, the frame overlay and
  /// the camera's field of view.
  struct SlowMotionRig {
    TimeManager* time;
    PostProcessVolume* volume;
    Image* frame;
    VirtualCamera* cam;
  };
  SlowMotionRig MakeTimeControl() {
    SlowMotionRig rig{};
    rig.cam = MakeCameras();
    Node* v = Make("Volume");
    rig.volume = v->AddComponent<PostProcessVolume>();
    Node* canvas = Make("FrameCanvas");
    canvas->AddComponent<Canvas>();
    Node* f = Make("frame", canvas);
    f->AddComponent<UiRect>()->sizeDelta = {1080, 1920};
    rig.frame = f->AddComponent<Image>();
    rig.frame->color = Rgba(1, 0.5f, 0, 0);
    rig.frame->raycastTarget = false;  // an overlay must not take the thumb's touches
    rig.time = Make("TimeManager")->AddComponent<TimeManager>();
    rig.time->profile = Ref<PostProcessVolume>(rig.volume);
    rig.time->frame = Ref<Image>(rig.frame);
    return rig;
  }

  Node* ring = nullptr;

 private:
  // The game manager reports to analytics when it starts: keep its queue
  // out of the user's data.
  TempDir data_{"control", TempDir::kGameData};
};
