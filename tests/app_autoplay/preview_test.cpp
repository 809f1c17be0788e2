// The designers' level preview, in process: which template a name finds,
// and what the preview lays out and frames (the picture itself is checked
// end to end).
#include <string>

#include "app/level_preview.h"
#include "autoplay_fixture.h"
#include "combat/enemy.h"
#include "platform/render/camera.h"

namespace {

const std::string kContent = std::string(STILLSHOT_TEST_DIR) + "/app_autoplay/content";

class PreviewTest : public AutoplayTest {
 protected:
  PreviewTest() { engine().SetContentRoot(kContent); }
};

TEST_F(PreviewTest, ANameFindsATemplateByItsRootOrItsFile) {
  struct Case {
    const char* name;
    const char* root;  // nullptr: nothing found
  };
  for (Case c : {Case{"Corridor", "Corridor"}, Case{"corridor", "Corridor"}, Case{"Annex", "Annex"},
                 Case{"unlisted", "Annex"}, Case{"Cellar", nullptr}}) {
    SCOPED_TRACE(c.name);
    std::string why;
    Node* found = FindLevelTemplate(engine(), c.name, why);
    if (!c.root) {
      EXPECT_EQ(found, nullptr);
      EXPECT_NE(why.find("'Cellar'"), std::string::npos) << why;
      EXPECT_NE(why.find("Annex Corridor"), std::string::npos) << "the levels there are: " << why;
      continue;
    }
    ASSERT_NE(found, nullptr) << why;
    EXPECT_EQ(found->name, c.root);
  }
}

TEST_F(PreviewTest, ThePreviewShowsTheLevelFromAboveWithNothingRunning) {
  std::string why;
  Node* templ = FindLevelTemplate(engine(), "Corridor", why);
  ASSERT_NE(templ, nullptr) << why;
  NewScene();
  LevelPreview preview = BuildLevelPreview(engine(), *templ);
  ASSERT_NE(preview.level, nullptr);
  EXPECT_GT(preview.navTriangles, 0);
  EXPECT_GE(preview.splineMarkers, 25) << "about one marker every 0.8 m of a 20-m spline";
  EXPECT_EQ(preview.enemyMarkers, 2);

  // The level as authored: its scripts are stopped.
  for (Enemy* e : preview.level->GetComponentsInChildren<Enemy>(true)) EXPECT_FALSE(e->enabled()) << e->node()->name;

  ASSERT_EQ(Camera::Main(), preview.camera->GetComponent<Camera>());
  const Camera& cam = *Camera::Main();
  Vec3 nearFeet = preview.level->Find("Enemies/Near")->Position();
  Vec3 farFeet = preview.level->Find("Enemies/Far")->Position();
  // The floor's corners and the enemies are all in the picture.
  for (Vec3 world : {Vec3(-3, 0, -2), Vec3(3, 0, 22), nearFeet, farFeet}) {
    Vec3 s = cam.WorldToScreenPoint(world);
    EXPECT_GT(s.z, 0);
    EXPECT_GE(s.x, 0);
    EXPECT_LE(s.x, 1080);
    EXPECT_GE(s.y, 0);
    EXPECT_LE(s.y, 1920);
  }
  Vec3 near = cam.WorldToScreenPoint(nearFeet), far = cam.WorldToScreenPoint(farFeet);
  EXPECT_GT(far.y, near.y + 400) << "+Z runs up the picture";
  EXPECT_GT(far.x, near.x + 100) << "+X runs to the right";
}

}  // namespace
