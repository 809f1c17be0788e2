// The shipped headshot popup stays inside the picture, less its margin,
// wherever the enemy's head was: at the picture's edges and corners, and
// close up where it is bigger than the screen. In the middle it is left
// exactly where and as big as it was put.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/content_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/keep_on_screen.h"
#include "platform/ui/rect.h"
#include "platform/vcam/virtual_camera.h"
#include "ui/head_shot.h"

namespace {

class PopupOnScreen : public ContentTest {
 protected:
  PopupOnScreen() {
    // The game's eye: 1.6 m up, looking down the level, field of view 50.
    Node* eye = Make("Main Camera");
    eye->tag = "MainCamera";
    eye->SetPosition({0, 1.6f, 0});
    eye->AddComponent<Camera>()->fieldOfView = 50;
    Node* vcam = Make("FPS");
    vcam->SetPosition({0, 1.6f, 0});
    vcam->AddComponent<VirtualCamera>()->fieldOfView = 50;
    popupTemplate = LoadTemplate("prefabs/ui/headshot.json");
  }

  /// A popup at the world point on the screen pixel `at`, `depth` metres away.
  Node* PopupAt(Vec2 at, float depth) {
    Vec3 world = Camera::Main()->ScreenToWorldPoint(Vec3(at, depth));
    return engine().Instantiate(popupTemplate, world, Quat(1, 0, 0, 0));
  }

  /// Screen box of everything the popup draws.
  std::pair<Vec2, Vec2> DrawnBox(Node* popup) {
    Vec2 lo(1e9f), hi(-1e9f);
    const CameraLens lens = Camera::Main()->Lens();
    popup->ForEachInSubtree([&](Node& n) {
      if (!n.GetComponent<UiGraphic>()) return;
      auto g = UiGeometryOf(&n);
      if (!g) return;
      Vec3 corners[4];
      g->Corners(corners);
      for (const Vec3& c : corners) {
        Vec2 s(lens.WorldToScreenPoint(c));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
      }
    });
    return {lo, hi};
  }

  Node* popupTemplate = nullptr;
};

TEST_F(PopupOnScreen, KeptInsideThePictureLessTheMarginAtEveryEdgeAndCloseUp) {
  ASSERT_NE(popupTemplate, nullptr);
  // The margin kept free at each edge (phones round their corners).
  const float margin = 48;
  struct Case {
    const char* where;
    Vec2 at;
    float depth;
  } cases[] = {
      {"left edge", {0, 960}, 6},      {"right edge", {1080, 960}, 6}, {"top edge", {540, 1920}, 6},
      {"bottom edge", {540, 0}, 6},    {"top-left corner", {0, 1920}, 8}, {"off the left", {-300, 1200}, 10},
      {"close up", {540, 1500}, 0.6f}, {"close up at the top", {540, 1900}, 1.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Node* popup = PopupAt(c.at, c.depth);
    Step(2);
    auto [lo, hi] = DrawnBox(popup);
    EXPECT_GE(lo.x, margin - 1);
    EXPECT_GE(lo.y, margin - 1);
    EXPECT_LE(hi.x, kCanvasWidth - margin + 1);
    EXPECT_LE(hi.y, kCanvasHeight - margin + 1);
    EXPECT_GT(hi.x - lo.x, 200) << "still a readable size";
    engine().DestroyImmediate(popup);
  }
}

TEST_F(PopupOnScreen, InTheMiddleItStaysWhereItWasPutAndFadesAsBefore) {
  Node* popup = PopupAt({540, 1100}, 10);
  const Vec3 put = popup->Position(), scale = popup->LocalScale();
  SceneNode alive(popup);
  Step(30);
  EXPECT_EQ(popup->Position(), put);
  EXPECT_EQ(popup->LocalScale(), scale);
  Simulate(2.6f);
  EXPECT_FALSE(alive) << "it still goes after its fade";
}

}  // namespace
