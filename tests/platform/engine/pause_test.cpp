// The engine's pause: frames go on, game time stands still. Scripts, their
// routines, physics and tweens wait; what runs while paused (the overlay)
// goes on in real time, and the time scale is never written.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/tween/tweens.h"
#include "support/scene_test.h"

namespace {

struct Counts {
  int starts = 0, frames = 0, lates = 0, steps = 0, routineSteps = 0;
};

struct Counter : Component, Counts {
  void OnStart() override {
    ++starts;
    StartRoutine([](Counter* self) -> Routine {
      for (;;) {
        co_await NextFrame{};
        ++self->routineSteps;
      }
    }(this));
  }
  void OnFrame() override { ++frames; }
  void OnLateFrame() override { ++lates; }
  void OnPhysicsStep() override { ++steps; }
};

struct OverlayCounter : Counter {
  bool RunsWhilePaused() const override { return true; }
};

/// Counts the world's steps and the services' per-frame calls.
struct SpyCounts {
  int worldSteps = 0, frames = 0, tweens = 0, renders = 0;
};

struct WorldSpy : EngineSystem, SpyCounts {
  void PhysicsStep(float) override { ++worldSteps; }
  void Frame(float, float) override { ++frames; }
  void Tweens(float, float) override { ++tweens; }
  void Render() override { ++renders; }
};

class EnginePause : public SceneTest {
 protected:
  EnginePause() {
    game = Make("game")->AddComponent<Counter>();
    overlay = Make("overlay")->AddComponent<OverlayCounter>();
    spy = &engine().InstallSystem(std::make_unique<WorldSpy>());
    scaled = Make("scaled");
    real = Make("real");
    Tweens::Get().MoveTo(scaled, Vec3(10, 0, 0), 1.f);
    Tweens::Get().MoveTo(real, Vec3(10, 0, 0), 1.f).SetRealTime();
    engine().time().timeScale = 0.5f;
    Step(6);
  }

  Counter* game;
  OverlayCounter* overlay;
  WorldSpy* spy;
  Node* scaled;
  Node* real;
};

TEST_F(EnginePause, GameTimeStandsStillWhileTheOverlayRunsOnRealTime) {
  const Counts before = *game;
  const SpyCounts spyBefore = *spy;
  const int overlayFrames = overlay->frames, overlayRoutine = overlay->routineSteps;
  const Vec3 scaledAt = scaled->Position(), realAt = real->Position();
  const Time t0 = engine().time();

  engine().SetGamePaused(true);
  Step(30);

  // The game: not one hook, routine step, physics step or tween.
  EXPECT_EQ(game->frames, before.frames);
  EXPECT_EQ(game->lates, before.lates);
  EXPECT_EQ(game->steps, before.steps);
  EXPECT_EQ(game->routineSteps, before.routineSteps);
  EXPECT_EQ(spy->worldSteps, spyBefore.worldSteps) << "physics does not step";
  EXPECT_EQ(spy->frames, spyBefore.frames) << "agents, cameras and particles wait";
  EXPECT_EQ(spy->tweens, spyBefore.tweens);
  EXPECT_EQ(scaled->Position(), scaledAt);
  EXPECT_EQ(real->Position(), realAt) << "the game's real-time tweens wait too";
  // Time: frames and real time go on, game time does not; the scale is kept.
  const Time& t = engine().time();
  EXPECT_EQ(t.frameCount, t0.frameCount + 30);
  EXPECT_NEAR(t.realtimeSinceStartup - t0.realtimeSinceStartup, 0.5, 1e-4);
  EXPECT_EQ(t.time, t0.time);
  EXPECT_EQ(t.deltaTime, 0.f);
  EXPECT_EQ(t.timeScale, 0.5f);
  EXPECT_EQ(t.fixedDeltaTime, t0.fixedDeltaTime);
  // The overlay: every frame, its routine on real time; the picture is drawn.
  EXPECT_EQ(overlay->frames, overlayFrames + 30);
  EXPECT_EQ(overlay->routineSteps, overlayRoutine + 30);
  EXPECT_EQ(spy->renders, spyBefore.renders + 30);

  engine().SetGamePaused(false);
  Step(6);
  EXPECT_EQ(game->frames, before.frames + 6);
  EXPECT_GT(game->steps, before.steps) << "physics goes on";
  EXPECT_GT(scaled->Position().x, scaledAt.x);
  EXPECT_GT(real->Position().x, realAt.x);
  EXPECT_GT(engine().time().time, t0.time);
  EXPECT_EQ(engine().time().timeScale, 0.5f);
}

TEST_F(EnginePause, AScriptMadeWhilePausedStartsWhenPlayGoesOn) {
  engine().SetGamePaused(true);
  auto* late = Make("late")->AddComponent<Counter>();
  auto* lateOverlay = Make("lateOverlay")->AddComponent<OverlayCounter>();
  Step(5);
  EXPECT_EQ(late->starts, 0);
  EXPECT_EQ(late->frames, 0);
  EXPECT_EQ(lateOverlay->starts, 1) << "the overlay's own scripts start at once";
  engine().SetGamePaused(false);
  Step();
  EXPECT_EQ(late->starts, 1);
  EXPECT_EQ(late->frames, 1);
}

TEST_F(EnginePause, APauseSetByAScriptHoldsFromThatScriptOn) {
  // A script that pauses in its frame hook: scripts after it, the routines,
  // the tweens and the late hooks of that frame already wait.
  struct Pauser : Component {
    void OnFrame() override { Engine::Current().SetGamePaused(true); }
  };
  Make("pauser")->AddComponent<Pauser>();
  auto* after = Make("after")->AddComponent<Counter>();
  Step();  // starts
  const int frames = after->frames, lates = game->lates, tweens = spy->tweens;
  Step();
  EXPECT_TRUE(engine().GamePaused());
  EXPECT_EQ(after->frames, frames);
  EXPECT_EQ(game->lates, lates);
  EXPECT_EQ(spy->tweens, tweens);
}

}  // namespace
