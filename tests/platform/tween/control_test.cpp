// Kill, complete, kill by target, kill all, clear, and what handles do after
// their tween is gone.
#include "tween_fixture.h"

namespace {
using Control = TweenTest;
}  // namespace

// Steps are sixtieths of a second, so 30 of them take a linear one-second move to x = 5. The step
// callback has then run 30 times, and neither the kill nor the 60 frames after it may add a call.
TEST_F(Control, KillLeavesTheTargetWhereItIsAndRunsNoCallback) {
  Node* n = Make("n");
  bool completed = false;
  int steps = 0;
  Tween t = tw().MoveTo(n, {10, 0, 0}, 1.f).SetEase(Ease::Linear).OnComplete([&] { completed = true; }).OnStep([&] {
    ++steps;
  });
  Step(30);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  const Vec3 at = n->Position();
  EXPECT_NEAR(at.x, 5.f, 1e-3f);
  Step(60);
  EXPECT_EQ(n->Position(), at);
  EXPECT_FALSE(completed);
  EXPECT_EQ(steps, 30);
}

// Finishing by hand writes the end value at once, but OnComplete is kept for tweens that run out
// by themselves. The extra 60 frames would show a callback that was merely late.
TEST_F(Control, CompleteJumpsToTheEndWithoutCompletionCallbacks) {
  Node* n = Make("n");
  bool completed = false;
  Tween t = tw().MoveTo(n, {10, 0, 0}, 1.f).OnComplete([&] { completed = true; });
  Step(10);
  t.Complete();
  EXPECT_EQ(n->Position(), Vec3(10, 0, 0));
  EXPECT_FALSE(t.IsActive());
  Step(60);
  EXPECT_FALSE(completed);
  EXPECT_EQ(n->Position(), Vec3(10, 0, 0));
}

TEST_F(Control, CompletingBeforeTheFirstStepReadsTheStartThen) {
  Node* n = Make("n");
  n->SetPosition({0, 2, 0});
  Tween t = tw().MoveYBy(n, 0.25f, 1.f).SetDelay(3.f);
  // Passing true finishes the tween before it is removed. The delay has not run out, so no start
  // value was read yet; it is read now, and y = 2 plus 0.25 gives 2.25.
  t.Kill(true);
  EXPECT_EQ(n->Position().y, 2.25f);
}

// The crosshair's flash: finish the running fade at once, then fade afresh.
TEST_F(Control, AFadeFinishedByHandThenRestartedRunsAFreshDuration) {
  Node* n = Make("crosshair");
  auto* image = n->AddComponent<AlphaCarrier>();
  auto fade = [&] {
    image->SetAlpha(1);
    return tw()
        .Fade(
            image, [image] { return image->alpha; }, [image](float a) { image->SetAlpha(a); }, 0.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetRealTime();
  };
  // The fades run on real time, so this slow motion must not stretch them: 12 frames are 0.2 s of
  // the 0.5 s. The first fade is therefore still running when it is killed by its target.
  engine().time().timeScale = 0.05f;
  fade();
  Step(12);
  EXPECT_EQ(tw().Kill(image, true), 1);
  EXPECT_EQ(image->alpha, 0.f);
  Tween second = fade();
  // 15 frames are 0.25 s, half of a fresh fade, hence alpha 0.5. Time left over from the first
  // fade would show up as a lower value here.
  Step(15);
  EXPECT_NEAR(image->alpha, 0.5f, 1e-4f);
  Step(15);
  EXPECT_EQ(image->alpha, 0.f);
  EXPECT_FALSE(second.IsActive());
}

TEST_F(Control, KillByTargetStopsOnlyThatTargetsTweens) {
  Node* clock = Make("clock");
  Node* other = Make("other");
  Node* child = Make("child", clock);
  // Both tweens on `clock` loop without end, so only the kill can stop them. The count of 2 covers
  // them and leaves out the child's tween.
  tw().MoveYBy(clock, 0.25f, 5.f).SetLoops(-1, LoopType::Yoyo);
  tw().LocalEulerTo(clock, {0, 360, 0}, 1.f).SetLoops(-1);
  Tween onOther = tw().ScaleTo(other, Vec3(2), 1.f);
  Tween onChild = tw().ScaleTo(child, Vec3(2), 1.f);
  Step(20);
  const Vec3 pos = clock->Position();
  const Quat rot = clock->LocalRotation();
  EXPECT_TRUE(tw().IsTweening(clock));
  EXPECT_EQ(tw().Kill(clock), 2);
  EXPECT_FALSE(tw().IsTweening(clock));
  Step(20);
  EXPECT_EQ(clock->Position(), pos) << "keeps its height";
  EXPECT_EQ(clock->LocalRotation(), rot) << "keeps its angle";
  EXPECT_TRUE(onOther.IsActive());
  EXPECT_TRUE(onChild.IsActive()) << "a child is a target of its own";
  // A second kill finds nothing left for this target and reports 0.
  EXPECT_EQ(tw().Kill(clock), 0);
}

TEST_F(Control, KillAllStopsEverythingWhereItIs) {
  Node* a = Make("a");
  Node* b = Make("b");
  bool called = false;
  tw().MoveTo(a, {1, 0, 0}, 1.f);
  tw().ScaleTo(b, Vec3(3), 1.f).SetLoops(-1, LoopType::Yoyo);
  Tween call = tw().DelayedCall(1.f, [&] { called = true; });
  Step(30);
  const Vec3 posA = a->Position(), scaleB = b->LocalScale();
  // The delayed call counts too, although it was given no node: one move, one scale and one call
  // make 3.
  EXPECT_EQ(tw().KillAll(), 3);
  EXPECT_EQ(tw().ActiveCount(), 0u);
  Step(90);
  EXPECT_EQ(a->Position(), posA);
  EXPECT_EQ(b->LocalScale(), scaleB);
  EXPECT_FALSE(called);
  EXPECT_FALSE(call.IsActive());
}

TEST_F(Control, ClearKillsEverythingAndTheLibraryStaysUsable) {
  Node* n = Make("n");
  std::vector<Tween> old;
  for (int i = 0; i < 50; ++i) old.push_back(tw().MoveTo(n, {float(i), 0, 0}, 1.f));
  Step(5);
  const Vec3 at = n->Position();
  tw().Clear();
  EXPECT_EQ(tw().ActiveCount(), 0u);
  for (auto& t : old) EXPECT_FALSE(t.IsActive());
  Step(5);
  EXPECT_EQ(n->Position(), at);

  // Created after the clear, so it may take over storage that an old handle once referred to. If
  // Kill(true) on one of those handles got through, this tween would end at once instead of after
  // its 30 frames.
  Tween fresh = tw().MoveTo(n, {0, 4, 0}, 0.5f).SetEase(Ease::Linear);
  for (auto& t : old) {
    t.Kill(true);  // stale handles must not reach the new tween
    EXPECT_FALSE(t.IsActive());
  }
  EXPECT_TRUE(fresh.IsActive());
  Step(30);
  EXPECT_EQ(n->Position(), Vec3(0, 4, 0));
  EXPECT_FALSE(fresh.IsActive());
}

TEST_F(Control, AStaleHandleNeverAnswersForTheTweenThatReusesItsRecord) {
  Node* n = Make("n");
  Tween first = tw().ScaleTo(n, Vec3(2), 1.f);
  first.Kill();
  Step();  // the record is recycled
  Tween second = tw().ScaleTo(n, Vec3(3), 1.f);
  first.Kill();
  // If these setters reached `second`, it would wait 10 s and then loop forever, and the node
  // would not be at scale 3 after 60 frames.
  first.SetLoops(-1).SetDelay(10);
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  Step(60);
  EXPECT_EQ(n->LocalScale(), Vec3(3));
}

TEST_F(Control, HandlesAreSafeOnceTheEngineIsGone) {
  Node* n = Make("n");
  Tween t = tw().ScaleTo(n, Vec3(2), 1.f);
  Tween none;
  // The handles outlive the engine here. Calls on them must do nothing, and the setters must still
  // return something that can be chained. A handle that never had a tween behaves the same way.
  engine_.reset();
  EXPECT_FALSE(t.IsActive());
  t.Kill(true);
  t.SetEase(Ease::Linear).OnComplete([] {});
  EXPECT_FALSE(none.IsActive());
  none.Complete();
}

TEST_F(Control, DelayedCallFiresOnceAfterItsTimeOnItsClock) {
  struct Case {
    const char* name;
    float timeScale;
    bool realTime;
    int frames;
  };
  // At a scale of 0.05 each frame adds 0.05/60 s of game time, so one second takes 1200 frames; on
  // real time it stays 60.
  const Case cases[] = {
      {"game time at full speed", 1.f, false, 60},
      {"game time in slow motion lasts twenty times longer", 0.05f, false, 1200},
      {"real time in slow motion", 0.05f, true, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine().time().timeScale = c.timeScale;
    int calls = 0;
    tw().DelayedCall(1.f, [&] { ++calls; }).SetRealTime(c.realTime);
    // Stopping one frame short pins the call to its exact frame, and the later run of as many
    // frames again shows that it does not repeat.
    Step(c.frames - 1);
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    Step(c.frames);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(Control, AKilledDelayedCallNeverFiresAndAReplacementTimesFromItsOwnStart) {
  // The shot window: every shot kills the pending end and starts a new one.
  bool ended = false;
  int fired = 0;
  // 0.05 s is three frames. The first call is killed after two, and its replacement needs three of
  // its own: two more steps are not enough, although four frames have passed since the first
  // began.
  Tween pending = tw().DelayedCall(0.05f, [&] {
    ended = true;
    ++fired;
  });
  Step(2);
  pending.Kill();
  pending = tw().DelayedCall(0.05f, [&] {
    ended = true;
    ++fired;
  });
  Step(2);
  EXPECT_FALSE(ended);
  Step();
  EXPECT_TRUE(ended);
  EXPECT_EQ(fired, 1);

  Tween completed = tw().DelayedCall(1.f, [&] { ++fired; });
  completed.Complete();
  Step(90);
  EXPECT_EQ(fired, 1) << "completing a delayed call by hand skips its call";
}
