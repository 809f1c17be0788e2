/*
 * Loads scenes from JSON written to a temporary folder and checks the interface that results:
 * fields filled from text, button operations found by name, and errors for content that does not
 * fit. The fixture creates the folder and points the engine at it; a test then writes its scene,
 * loads scene 0 and inspects or taps the result. The scene must be written before `LoadSceneNow`,
 * which reads it.
 */
#include "platform/engine/content.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/registry.h"
#include "platform/ui/actions.h"
#include "platform/ui/button.h"
#include "platform/ui/gradient.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// Target for the authored buttons: `next` and `camera` show which operations ran and with what
// argument. `Reflect` lists `gradient` alone, so that is the member the scene text fills.
struct Levels : Component {
  int next = 0;
  std::string camera;
  Gradient gradient;
  void NextLevel() { ++next; }
  void Switch(const std::string& name) { camera = name; }
  void Reflect(Fields& f) override { f("gradient", gradient); }
};
// These registrations let scene text name the type and its two operations; the strings in the JSON
// must match the identifiers here.
STILLSHOT_COMPONENT(Levels);
STILLSHOT_UI_ACTION(Levels, NextLevel);
STILLSHOT_UI_ACTION(Levels, Switch);

class UiContentTest : public UiTest {
 protected:
  UiContentTest() {
    // Process id and test name keep runs side by side out of each other's folders, which the
    // destructor removes.
    dir_ = fs::temp_directory_path() / ("stillshot-ui-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "scenes");
    // The stream is a temporary, closed at the semicolon, so the text is written out before a
    // load. Index 0 in `LoadSceneNow(0)` is the first entry of this list.
    std::ofstream(dir_ / "scenes/build.json") << R"({"scenes": ["scenes/game.json"]})";
    engine().SetContentRoot(dir_);
  }
  ~UiContentTest() override { fs::remove_all(dir_); }
  void WriteScene(const std::string& text) { std::ofstream(dir_ / "scenes/game.json") << text; }
  fs::path dir_;
};

TEST_F(UiContentTest, AuthoredInterfaceLoadsAndItsButtonsCallOperationsByName) {
  WriteScene(R"({ "name": "Game", "nodes": [
    { "name": "Managers", "components": [ { "type": "Levels", "gradient": { "colorKeys": [
        { "color": [1, 0, 0, 1], "time": 0 }, { "color": "#00ff00", "time": 1 } ] } } ] },
    { "name": "Canvas", "components": [ { "type": "Canvas", "sortOrder": 2 } ], "children": [
      { "name": "succesPanel", "components": [
          { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Image", "color": "#00000080", "raycastTarget": false } ],
        "children": [
        { "name": "nextLevelButton", "components": [
            { "type": "UiRect", "anchoredPosition": [0, -200], "sizeDelta": [600, 180] },
            { "type": "Image", "sprite": "roundedRect", "imageType": "Sliced",
              "material": { "name": "Grey", "floats": [ { "name": "_EffectAmount", "value": 0 } ] } },
            { "type": "Button", "onClick": [
                { "target": "@Managers:Levels", "method": "NextLevel" },
                { "target": "@Managers:Levels", "method": "Switch", "argument": "FPS" } ] } ],
          "children": [ { "name": "label", "components": [
            { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Text", "text": "NEXT", "fontSize": 72, "bold": true, "alignment": "MiddleCenter" } ] } ] },
        { "name": "bar", "components": [
            { "type": "UiRect", "anchoredPosition": [0, 300], "sizeDelta": [400, 40] },
            { "type": "Slider", "value": 0.5, "fillRect": "@Canvas/succesPanel/bar/fill" } ],
          "children": [ { "name": "fill", "components": [
            { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "Image" } ] } ] } ] } ] } ] })");
  engine().LoadSceneNow(0);
  EXPECT_TRUE(UnresolvedUiActions(engine()).empty());
  auto* levels = engine().FindFirst<Levels>();
  // The second key's hex colour has no alpha digits and reads as opaque.
  EXPECT_EQ(levels->gradient.Evaluate(1), Rgba(0, 1, 0, 1));

  Step();
  auto at = UiCentreOf(engine(), "nextLevelButton");
  ASSERT_TRUE(at);
  // The panel fills the 1080 x 1920 screen, so its centre is at y 960 and the button sits 200
  // below.
  EXPECT_NEAR(at->y, 760, 1e-3);
  EXPECT_EQ(HitNames(*at), (std::vector<std::string>{"nextLevelButton"})) << "the label and the panel catch nothing";
  Tap(*at);
  EXPECT_EQ(levels->next, 1);
  EXPECT_EQ(levels->camera, "FPS");

  Node* fill = engine().FindNode("fill");
  // Half of the 400 px bar, with no call to `SetValue`.
  EXPECT_NEAR(UiGeometryOf(fill)->Size().x, 200, 1e-3) << "the authored value is shown at load";
  EXPECT_EQ(engine().FindNode("nextLevelButton")->GetComponent<Image>()->material()->name, "Grey");
}

TEST_F(UiContentTest, UnknownUiFieldsAreContentErrors) {
  WriteScene(R"({ "name": "Game", "nodes": [ { "name": "Canvas", "components": [
      { "type": "Canvas", "renderMode": "Overlay" } ] } ] })");
  try {
    engine().LoadSceneNow(0);
    FAIL() << "expected a content error";
  } catch (const ContentError& e) {
    // The message must name the offending field so that an author can find it.
    EXPECT_NE(std::string(e.what()).find("renderMode"), std::string::npos) << e.what();
  }
}

}  // namespace
