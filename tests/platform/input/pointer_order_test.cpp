// The pointer as scripts see it when several events arrive between two
// frames: it goes down or up once a frame, in the order the events came, so a
// tap shorter than a frame is still a press followed by a release.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "support/scene_test.h"

namespace {

/// Writes down what a frame hook reads from the pointer, one word a frame.
class PointerWatcher : public Script {
 public:
  std::vector<std::string> seen;
  void OnFrame() override {
    const Input& in = Input::Get();
    std::ostringstream s;
    Vec2 p = in.PointerPosition();
    if (in.PointerPressed()) s << "press ";
    if (in.PointerReleased()) s << "release ";
    s << (in.PointerHeld() ? "held" : "up") << " " << p.x << "," << p.y;
    if (in.KeyPressed("K")) s << " K";
    seen.push_back(s.str());
  }
};

using PointerOrder = SceneTest;

TEST_F(PointerOrder, EventsWithinOneFrameReachScriptsOneChangeAFrameInTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(Input&)> held;    ///< fed and applied before the case, if any
    std::function<void(Input&)> queued;  ///< fed between two frames
    std::vector<std::string> frames;     ///< what the script sees in the frames that follow
  };
  const Case cases[] = {
      {"a tap shorter than a frame",
       nullptr,
       [](Input& in) {
         in.Press({10, 20});
         in.Release();
       },
       {"press held 10,20", "release up 10,20", "up 10,20"}},
      {"a press, a slide and a lift in one frame: the slide stays with the press",
       nullptr,
       [](Input& in) {
         in.Press({10, 20});
         in.Move({30, 40});
         in.Release();
       },
       {"press held 30,40", "release up 30,40"}},
      {"a lift and a new touch in one frame: the lift first, the new touch after it",
       [](Input& in) { in.Press({1, 2}); },
       [](Input& in) {
         in.Release();
         in.Press({50, 60});
       },
       {"release up 1,2", "press held 50,60", "held 50,60"}},
      {"two whole taps in one frame: four changes in four frames",
       nullptr,
       [](Input& in) {
         in.Press({1, 1});
         in.Release();
         in.Press({2, 2});
         in.Release();
       },
       {"press held 1,1", "release up 1,1", "press held 2,2", "release up 2,2", "up 2,2"}},
      {"a key is not held back behind a deferred lift",
       nullptr,
       [](Input& in) {
         in.Press({5, 5});
         in.Release();
         in.Key("K");
       },
       {"press held 5,5 K", "release up 5,5"}},
      {"a lift with nothing down changes nothing and holds nothing back",
       nullptr,
       [](Input& in) {
         in.Release();
         in.Press({7, 7});
       },
       {"press held 7,7", "held 7,7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_ = std::make_unique<Engine>();
    auto* watcher = Make("Watcher")->AddComponent<PointerWatcher>();
    Input& in = Input::Get();
    if (c.held) {
      c.held(in);
      Step();
    }
    watcher->seen.clear();
    c.queued(in);
    Step(static_cast<int>(c.frames.size()));
    EXPECT_EQ(watcher->seen, c.frames);
  }
}

TEST_F(PointerOrder, EventsFedWhileAChangeWaitsComeAfterIt) {
  auto* watcher = Make("Watcher")->AddComponent<PointerWatcher>();
  Input& in = Input::Get();
  in.Press({1, 1});
  in.Release();
  Step();  // the press; the lift waits
  in.Press({9, 9});  // a new touch fed in the next frame comes after the waiting lift
  Step(3);
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"press held 1,1", "release up 1,1", "press held 9,9", "held 9,9"}));
}

}  // namespace
