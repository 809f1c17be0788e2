#pragma once
// The flow fixture on the interface's test scene: services, a screen canvas
// with the four panels, the play button and the result buttons.
#include "flow/flow_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "ui/ui_manager.h"

class UiSceneTest : public FlowTest {
 protected:
  UiSceneTest() { engine().SetContentRoot(std::filesystem::path(STILLSHOT_TEST_DIR) / "ui" / "content"); }

  Node* Find(const std::string& path) { return engine().ActiveScene().Find(path); }
  /// Taps the centre of the named UI node as a finger would.
  void TapNode(const std::string& name) {
    auto centre = UiSystem::Get().CentreOf(name);
    ASSERT_TRUE(centre) << name << " is not on screen";
    Tap(*centre);
  }
  void Tap(Vec2 p) {
    Input& in = Input::Get();
    in.Press(p);
    Step();
    in.Release();
    Step();
    // The click acts late in the release frame; panels it shows start their
    // scripts on the next one.
    Step();
  }
};
