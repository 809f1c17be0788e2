#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "support/scene_test.h"

namespace {
struct Waiter : Component {
  int scaledDone = 0, realDone = 0, frames = 0;
  RoutineHandle ticker;
  void OnStart() override {
    StartRoutine(Scaled());
    StartRoutine(Real());
    ticker = StartRoutine(Tick());
  }
  Routine Scaled() {
    co_await Seconds{1.f};
    ++scaledDone;
  }
  Routine Real() {
    co_await RealSeconds{1.f};
    ++realDone;
  }
  Routine Tick() {
    for (;;) {
      ++frames;
      co_await NextFrame{};
    }
  }
};
using RoutinesInEngine = SceneTest;
}  // namespace

TEST_F(RoutinesInEngine, ScaledWaitsStretchInSlowMotionRealOnesDoNot) {
  engine().time().timeScale = 0.05f;
  auto* w = Make("w")->AddComponent<Waiter>();
  Simulate(1.05f);
  EXPECT_EQ(w->realDone, 1);
  EXPECT_EQ(w->scaledDone, 0);
  Simulate(19.f);
  EXPECT_EQ(w->scaledDone, 1);
}

TEST_F(RoutinesInEngine, StoppedByHandleAndEndWithTheirScript) {
  auto* w = Make("w")->AddComponent<Waiter>();
  Step(5);
  EXPECT_EQ(w->frames, 5);
  w->StopRoutine(w->ticker);
  Step(3);
  EXPECT_EQ(w->frames, 5);
  Ref<Waiter> ref(w);
  engine().Destroy(w->node());
  Step(2);
  EXPECT_FALSE(ref);  // its routines went with it; ASan checks nothing resumes
}

TEST_F(RoutinesInEngine, DeactivatingTheNodeStopsRoutines) {
  auto* w = Make("w")->AddComponent<Waiter>();
  Step(2);
  w->node()->SetActive(false);
  EXPECT_EQ(w->RunningRoutines(), 0u);
}
