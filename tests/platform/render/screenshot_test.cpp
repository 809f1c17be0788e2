// Draws the showcase scene through the offscreen GLES driver and checks what
// each feature adds to the picture by switching it off and comparing, on
// each road a frame can take to the canvas: the high tier's multisampled
// target and full-screen pass, the low tier's picture drawn straight onto
// the canvas, and the low tier's picture at half size copied up to it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "picture.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/outline.h"
#include "platform/render/particles.h"
#include "platform/render/post_process.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/window/sdl_window.h"

namespace {

struct Road {
  const char* name;
  QualityTier tier;
  float scale;
};

class Showcase : public ::testing::TestWithParam<Road> {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlWindow::Options o;
    o.offscreen = true;
    window_ = SdlWindow::Open(o).release();
  }
  // The surface stays open until the process ends: closing it unloads the
  // GLES driver, whose leftovers the leak checker would then report
  // without a trace of where they came from.

  void SetUp() override {
    ASSERT_NE(window_, nullptr) << "no offscreen GLES context";
    engine_ = std::make_unique<Engine>();
    ASSERT_TRUE(window_->Attach(*engine_));
    RenderSystem::Get().SetDrawOnlyCaptures(true);
    RenderSystem::Get().SetQualityPolicy(QualityPolicy::Fixed(GetParam().tier, GetParam().scale));
    engine_->SetContentRoot(std::string(STILLSHOT_TEST_DIR) + "/platform/render/content");
    engine_->LoadSceneNow(0);
    // Let the burst spread out.
    for (int i = 0; i < 15; ++i) engine_->Tick(1.f / 60.f);
  }
  void TearDown() override { engine_.reset(); }

  Picture Capture() {
    std::string file = TempFile(std::to_string(++shots_) + ".png");
    auto& rs = RenderSystem::Get();
    rs.RequestScreenshot(file);
    engine_->Tick(0.f);  // a frame that moves nothing
    EXPECT_EQ(rs.ScreenshotWritten(), std::optional<bool>(true));
    return Picture::Load(file);
  }
  template <class T>
  T* Find(const char* node) {
    Node* n = engine_->FindNode(node);
    return n ? n->GetComponent<T>() : nullptr;
  }
  void PostOff() {
    auto* vol = Find<PostProcessVolume>("Volume");
    vol->profile.vignette.intensity = 0;
    vol->profile.chromaticAberration.intensity = 0;
  }
  /// Picture pixel of a world point (the picture is the canvas at half scale).
  std::pair<int, int> PixelOf(Vec3 world, const Picture& p) {
    Vec3 s = Camera::Main()->WorldToScreenPoint(world);
    return {static_cast<int>(s.x / 1080.f * p.width), static_cast<int>((1.f - s.y / 1920.f) * p.height)};
  }

  static SdlWindow* window_;
  std::unique_ptr<Engine> engine_;
  int shots_ = 0;
};
SdlWindow* Showcase::window_ = nullptr;

bool Low() { return Showcase::GetParam().tier == QualityTier::Low; }

TEST_P(Showcase, PictureIsNotBlank) {
  Picture p = Capture();
  ASSERT_FALSE(p.Empty());
  EXPECT_EQ(p.width, 540);
  EXPECT_EQ(p.height, 960);
  EXPECT_GT(p.Colours(), 200u);
  EXPECT_GT(p.LumaSpread(), 20.f);
}

TEST_P(Showcase, VignetteDarkensTheCornersAndLeavesTheMiddle) {
  Picture with = Capture();
  auto* vol = Find<PostProcessVolume>("Volume");
  ASSERT_NE(vol, nullptr);
  vol->profile.vignette.intensity = 0;
  Picture without = Capture();
  EXPECT_LT(with.CornerLuma(24), without.CornerLuma(24) - 20.f);
  EXPECT_NEAR(with.MeanLuma(250, 600, 40), without.MeanLuma(250, 600, 40), 3.f);
}

TEST_P(Showcase, AberrationSplitsColoursAtTheEdgesOnly) {
  auto* vol = Find<PostProcessVolume>("Volume");
  vol->profile.vignette.intensity = 0;
  vol->profile.chromaticAberration.intensity = 1;
  Picture split = Capture();
  vol->profile.chromaticAberration.intensity = 0;
  Picture plain = Capture();
  if (Low()) {  // the low tier draws no split
    EXPECT_EQ(split.rgb, plain.rgb);
    return;
  }
  // The crate's edge near the right border smears; the very centre does not move.
  EXPECT_GT(Picture::Difference(split, plain, 380, 380, 160), 20000.0);
  EXPECT_LT(Picture::Difference(split, plain, 266, 476, 8), 8 * 8 * 3 * 2.0);
}

TEST_P(Showcase, SunCastsTheBallsShadowOnTheGround) {
  PostOff();
  auto* sun = Find<Light>("Sun");
  // Light from behind the ball, so its shadow falls toward the camera.
  sun->node()->SetRotation(math::LookRotation(Vec3(0.4f, -0.7f, -0.6f)));
  Vec3 ball(0.2f, 0.6f, 1);
  Vec3 d = sun->Direction();
  Vec3 onGround = ball + d * (-ball.y / d.y);
  // Casters of one mesh are drawn in batches: the ball alone, then behind
  // enough small balls (off to the left) that it lands in a later batch.
  for (int crowd : {0, 100}) {
    SCOPED_TRACE("balls before it: " + std::to_string(crowd));
    for (int i = 0; i < crowd; ++i) {
      Node* n = engine_->CreateNode("Pebble");
      n->SetPosition({-2.4f + 0.05f * static_cast<float>(i % 10), 0.05f, 0.5f + 0.05f * static_cast<float>(i / 10)});
      n->SetLocalScale(Vec3(0.05f));
      n->AddComponent<MeshRenderer>()->mesh = "sphere";
    }
    // Enabled again, the ball's renderer comes after every pebble.
    auto* renderer = Find<MeshRenderer>("Ball");
    renderer->SetEnabled(false);
    renderer->SetEnabled(true);
    sun->shadows = true;
    Picture shadowed = Capture();
    sun->shadows = false;
    Picture lit = Capture();
    auto [x, y] = PixelOf(onGround, lit);
    if (Low())  // the low tier has no shadow map
      EXPECT_NEAR(shadowed.MeanLuma(x - 4, y - 4, 8), lit.MeanLuma(x - 4, y - 4, 8), 1.f);
    else
      EXPECT_LT(shadowed.MeanLuma(x - 4, y - 4, 8), lit.MeanLuma(x - 4, y - 4, 8) - 30.f);
  }
}

TEST_P(Showcase, OutlineRingsTheEnemyWhileEnabled) {
  PostOff();
  auto* outline = Find<Outline>("Enemy");
  ASSERT_NE(outline, nullptr);
  outline->color = {1, 0, 1, 1};
  auto magenta = [](int r, int g, int b) { return r > 200 && g < 60 && b > 200; };
  Picture on = Capture();
  outline->SetEnabled(false);
  Picture off = Capture();
  EXPECT_GT(on.Count(magenta), 300);
  EXPECT_EQ(off.Count(magenta), 0);
}

TEST_P(Showcase, BurstShowsAroundItsNode) {
  PostOff();
  auto [x, y] = PixelOf({2.2f, 2.6f, 6}, Picture{540, 960, {}});
  Picture with = Capture();
  Find<ParticleSystem>("Sparks")->Clear();
  Picture without = Capture();
  EXPECT_GT(Picture::Difference(with, without, x - 40, y - 40, 80), 50000.0);
}

TEST_P(Showcase, InterfaceIsDrawnOverTheScene) {
  PostOff();
  Picture with = Capture();
  engine_->FindNode("HUD")->SetActive(false);
  Picture without = Capture();
  // The dark card over the sky at the top of the screen.
  EXPECT_LT(with.MeanLuma(60, 30, 20), without.MeanLuma(60, 30, 20) - 60.f);
}

// A frame without a camera (the loading screen) is the interface on black,
// drawn without the scene's targets; the scene comes back whole once a
// camera does, its targets made then.
TEST_P(Showcase, WithoutACameraOnlyTheInterfaceShowsAndTheSceneReturnsWithIt) {
  Node* camera = engine_->FindNode("Camera");
  camera->SetActive(false);
  Picture dark = Capture();
  ASSERT_FALSE(dark.Empty());
  EXPECT_EQ(dark.CornerLuma(24), 0.f);        // no sky, no vignette colour
  EXPECT_GT(dark.MeanLuma(60, 30, 20), 0.f);  // the interface's card
  engine_->FindNode("HUD")->SetActive(false);
  EXPECT_EQ(Capture().Colours(), 1u);  // nothing at all: one black

  engine_->FindNode("HUD")->SetActive(true);
  camera->SetActive(true);
  Picture back = Capture();
  EXPECT_GT(back.Colours(), 200u);
  EXPECT_EQ(back.rgb, Capture().rgb);
}

INSTANTIATE_TEST_SUITE_P(Roads, Showcase,
                         ::testing::Values(Road{"high", QualityTier::High, 1.f}, Road{"lowDirect", QualityTier::Low, 1.f},
                                           Road{"lowHalfSize", QualityTier::Low, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
