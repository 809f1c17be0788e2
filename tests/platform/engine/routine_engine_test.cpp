#include <gtest/gtest.h>

#include <string>
#include <vector>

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

/// Writes its name each frame its routine runs (and once as it starts).
struct Stepper : Component {
  std::vector<std::string>* log = nullptr;
  Routine Every() {
    for (;;) {
      log->push_back(node()->name);
      co_await NextFrame{};
    }
  }
};
/// A frame after it starts, starts the routines of two others.
struct Kicker : Component {
  std::vector<std::string>* log = nullptr;
  Stepper *earlier = nullptr, *later = nullptr;
  void OnStart() override { StartRoutine(Kick()); }
  Routine Kick() {
    co_await NextFrame{};
    earlier->StartRoutine(earlier->Every());
    later->StartRoutine(later->Every());
    log->push_back("kick");
    for (;;) {
      co_await NextFrame{};
      log->push_back(node()->name);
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

TEST_F(RoutinesInEngine, RunInCreationOrderWhenEverTheyStarted) {
  std::vector<std::string> log;
  auto* earlier = Make("earlier")->AddComponent<Stepper>();
  auto* kicker = Make("kicker")->AddComponent<Kicker>();
  auto* later = Make("later")->AddComponent<Stepper>();
  for (Stepper* s : {earlier, later}) s->log = &log;
  kicker->log = &log;
  kicker->earlier = earlier;
  kicker->later = later;
  Step(1);  // the kicker starts and waits a frame
  EXPECT_TRUE(log.empty());
  Step(1);
  // A routine's first step runs as it starts; the rest wait for the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"earlier", "later", "kick"}));
  for (int frame = 0; frame < 2; ++frame) {
    log.clear();
    Step(1);
    // The one started last, by a later script, runs first: it was made first.
    EXPECT_EQ(log, (std::vector<std::string>{"earlier", "kicker", "later"}));
  }
}

TEST_F(RoutinesInEngine, StartedBeforeItsNodeIsActiveRunOnceItIs) {
  Step(1);
  std::vector<std::string> log;
  Node* n = Make("sleeper");
  n->SetActive(false);
  auto* s = n->AddComponent<Stepper>();
  s->log = &log;
  s->StartRoutine(s->Every());
  EXPECT_EQ(log.size(), 1u);
  Step(2);
  EXPECT_EQ(log.size(), 1u);
  n->SetActive(true);
  Step(2);
  EXPECT_EQ(log.size(), 3u);
}
