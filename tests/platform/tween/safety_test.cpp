// Destroyed targets, callbacks that start and kill tweens, and when a new
// tween takes its first step.
#include "tween_fixture.h"

namespace {
using Safety = TweenTest;

/// Starts a tween from one of its frame hooks.
struct Starter : Component {
  // True starts the tween in `OnFrame`, ahead of the tween phase; false in `OnLateFrame`, after
  // it. Set it before the first frame runs.
  bool fromFrame = true;
  bool done = false;
  Tween tween;
  void Begin() {
    // The hooks come round on later frames too; without this guard they would start a new tween
    // each time.
    if (done) return;
    done = true;
    tween = Tweens::Get().MoveTo(node(), {1, 0, 0}, 1.f).SetEase(Ease::Linear);
  }
  void OnFrame() override {
    if (fromFrame) Begin();
  }
  void OnLateFrame() override {
    if (!fromFrame) Begin();
  }
};
}  // namespace

TEST_F(Safety, DestroyedNodeEndsItsTweensSilently) {
  // Both ways of destroying, and the freed memory released before the next
  // step: ASan reports any touch.
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "destroyed at once" : "destroyed at the end of the frame");
    Node* n = Make("n");
    int callbacks = 0;
    Tween move = tw().MoveTo(n, {1, 0, 0}, 0.5f).OnStep([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
    Tween pulse = tw().ScaleTo(n, Vec3(2), 0.1f).SetLoops(-1, LoopType::Yoyo);
    Step(10);
    if (immediate) {
      engine().DestroyImmediate(n);
    } else {
      engine().Destroy(n);
      Step();  // gone at the end of this frame
    }
    EXPECT_FALSE(pulse.IsActive()) << "reads as ended as soon as the node is gone";
    // Taken after the node is gone, since the extra frame before a deferred destroy may still run
    // `OnStep`.
    const int before = callbacks;
    Step(60);
    EXPECT_EQ(callbacks, before);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(tw().ActiveCount(), 0u);
    move.Kill(true);  // nothing to complete
  }
}

TEST_F(Safety, DestroyedFadeTargetIsNeverWrittenAgain) {
  Node* popup = Make("popup");
  auto* image = popup->AddComponent<AlphaCarrier>();
  int completions = 0;
  // The getter and setter hold a raw pointer to `image`. Passing `image` as the first argument
  // ties the tween to it, so they are not called once it is destroyed.
  Tween fade = tw().Fade(
                       image, [image] { return image->alpha; }, [image](float a) { image->SetAlpha(a); }, 0.f, 1.f)
                   .OnComplete([&] { ++completions; });
  Step(5);
  EXPECT_EQ(image->writes, 5);
  engine().DestroyImmediate(image);
  Step(60);  // the component's memory is gone after the first of these frames
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(fade.IsActive());
}

TEST_F(Safety, DelayedCallLinkedToADestroyedObjectNeverFires) {
  Node* owner = Make("owner");
  bool fired = false;
  // The owner goes after 10 frames; without the link the call would fire on frame 30, well inside
  // the 60 that follow.
  Tween call = tw().DelayedCall(
      0.5f, [&] { fired = true; }, owner);
  Step(10);
  engine().Destroy(owner);
  Step(60);
  EXPECT_FALSE(fired);
  EXPECT_FALSE(call.IsActive());
}

TEST_F(Safety, CompletionCallbackChainsATweenThatStartsNextFrame) {
  // The head-shot popup's course: wait, fade, then remove the popup.
  Node* popup = Make("popup");
  auto* icon = popup->AddComponent<AlphaCarrier>();
  // The wait takes frames 1 to 60 and the fade's 1.5 s frames 61 to 150, so the popup goes at 2.5
  // s. Both need `SetRealTime`: at a time scale of 0.05, 150 frames are just 0.125 s of game time.
  tw().DelayedCall(1.f,
                   [&] {
                     tw().Fade(
                             icon, [icon] { return icon->alpha; }, [icon](float a) { icon->SetAlpha(a); }, 0.f, 1.5f)
                         .SetRealTime()
                         .OnComplete([popup] { Destroy(popup); });
                   })
      .SetRealTime();
  engine().time().timeScale = 0.05f;
  Step(60);
  EXPECT_EQ(icon->alpha, 1.f);
  EXPECT_EQ(icon->writes, 0) << "a tween made in a callback takes its first step in the next frame";
  Step(89);
  EXPECT_GT(icon->alpha, 0.f);
  // A handle that can still be asked after the node is freed, where the raw `popup` pointer could
  // not.
  SceneNode popupRef(popup);
  Step();
  EXPECT_FALSE(popupRef.alive()) << "gone at 2.5 s";
}

TEST_F(Safety, CallbacksThatKillTheirOwnTweenAreSafe) {
  Node* n = Make("n");
  int steps = 0, completions = 0;
  // Declared before it is assigned so that the callback can capture it by reference and find the
  // finished handle when it runs.
  Tween self;
  self = tw().MoveTo(n, {1, 0, 0}, 1.f)
             .OnStep([&] {
               if (++steps == 3) self.Kill();
             })
             .OnComplete([&] { ++completions; });
  Step(90);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completions, 0);

  Tween again;
  again = tw().ScaleTo(n, Vec3(2), 0.1f).OnComplete([&] {
    ++completions;
    // The tween is already completing, so neither this kill nor the callback added after it raises
    // the count beyond 1.
    again.Kill(true);
    again.OnComplete([&] { ++completions; });
  });
  Step(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(n->LocalScale(), Vec3(2));
}

TEST_F(Safety, CallbacksMayStartManyTweensAndKillOthersMidStep) {
  Node* n = Make("n");
  std::vector<Node*> later;
  for (int i = 0; i < 3; ++i) later.push_back(Make("later"));
  std::vector<Tween> spawned;
  // The first tween's step starts enough tweens to move every record, then
  // kills the tweens that come after it in this very pass.
  tw().MoveTo(n, {1, 0, 0}, 1.f).OnStep([&] {
    // Spawns on the first step alone; a second round would break the count of 501 below, which is
    // the 500 new tweens plus this one, the three killed ones being gone.
    if (!spawned.empty()) return;
    for (int i = 0; i < 500; ++i) spawned.push_back(tw().ScaleTo(n, Vec3(2), 1.f));
    for (Node* l : later) tw().Kill(l);
  });
  for (Node* l : later) tw().MoveTo(l, {5, 0, 0}, 1.f);
  Step();
  for (Node* l : later) EXPECT_EQ(l->Position(), Vec3(0)) << "killed before its turn in the same pass";
  EXPECT_EQ(n->LocalScale(), Vec3(1)) << "new tweens wait for the next frame";
  Step();
  EXPECT_GT(n->LocalScale().x, 1.f);
  EXPECT_EQ(tw().ActiveCount(), 501u);
}

TEST_F(Safety, ClearAndKillAllFromInsideCallbacks) {
  Node* n = Make("n");
  Node* m = Make("m");
  tw().DelayedCall(0.1f, [&] { tw().Clear(); });
  Tween survivor = tw().MoveTo(m, {1, 0, 0}, 1.f);
  Step(6);
  EXPECT_FALSE(survivor.IsActive());
  // Read after the clear, so what counts is that `m` stays put from here on, not how far it got.
  const Vec3 at = m->Position();
  Step(10);
  EXPECT_EQ(m->Position(), at);

  // Ends on frame 6 of this part, when `other` is just 0.1 s into its 10 s. The move made in the
  // callback starts on frame 7 and needs six frames, which the last `Step(6)` gives it.
  tw().ScaleTo(n, Vec3(2), 0.1f).OnComplete([&] {
    tw().KillAll(true);
    tw().MoveTo(n, {0, 1, 0}, 0.1f);  // made after the kill, so it runs
  });
  Tween other = tw().MoveTo(m, {9, 0, 0}, 10.f);
  Step(6);
  EXPECT_EQ(m->Position(), Vec3(9, 0, 0)) << "completed by the kill from inside the callback";
  EXPECT_FALSE(other.IsActive());
  Step(6);
  EXPECT_EQ(n->Position(), Vec3(0, 1, 0));
}

TEST_F(Safety, StepCallbackAddedDuringAStepRunsFromTheNextStep) {
  Node* n = Make("n");
  int inner = 0;
  Tween t;
  t = tw().ScaleTo(n, Vec3(2), 1.f).OnStep([&] {
    // On the second step `inner` can still be 0 here, so another callback may be added; it too
    // waits a step, which keeps the count at 1.
    if (inner == 0) t.OnStep([&] { ++inner; });
  });
  Step();
  EXPECT_EQ(inner, 0);
  Step();
  EXPECT_EQ(inner, 1);
}

TEST_F(Safety, ATweenMadeBeforeTheTweensPhaseStepsThatFrameOneMadeAfterWaits) {
  Node* early = Make("early");
  Node* late = Make("late");
  late->AddComponent<Starter>()->fromFrame = false;
  auto* e = early->AddComponent<Starter>();
  Step();  // early: started in OnFrame and stepped by this frame's time
  EXPECT_NEAR(early->Position().x, 1 / 60.f, 1e-6f);
  EXPECT_EQ(late->Position().x, 0.f) << "started in OnLateFrame, after the phase";
  Step();
  EXPECT_NEAR(late->Position().x, 1 / 60.f, 1e-6f);
  EXPECT_TRUE(e->tween.IsActive());
}

TEST_F(Safety, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
  Node* n = Make("n");
  // The delay ends on frame 30, after both moves, so the start is 5 and the end 6. Reading the
  // start when the tween is made would give 1, and at the first step 5.
  tw().MoveYBy(n, 1.f, 0.5f).SetDelay(0.5f);
  n->SetPosition({0, 4, 0});  // before the first step
  Step(15);
  n->SetPosition({0, 5, 0});  // during the delay
  Step(45);
  EXPECT_EQ(n->Position().y, 6.f);
}

TEST_F(Safety, ZeroDurationLandsOnTheFirstStep) {
  Node* n = Make("n");
  bool completed = false;
  tw().ScaleTo(n, Vec3(4), 0.f).OnComplete([&] { completed = true; });
  EXPECT_EQ(n->LocalScale(), Vec3(1));
  Step();
  EXPECT_EQ(n->LocalScale(), Vec3(4));
  EXPECT_TRUE(completed);
}

TEST_F(Safety, DelayRunsOnTheTweensOwnClock) {
  engine().time().timeScale = 0.05f;
  Node* n = Make("n");
  // Delay and run together are 1 s, 60 real frames. On game time at 0.05 the delay alone would
  // take 600.
  Tween t = tw().ScaleTo(n, Vec3(2), 0.5f).SetDelay(0.5f).SetRealTime();
  Step(59);
  EXPECT_TRUE(t.IsActive());
  Step();
  EXPECT_FALSE(t.IsActive());
}

TEST_F(Safety, LaterCompletionCallbacksAreSkippedOnceAnEarlierOneDestroysTheTarget) {
  Node* n = Make("n");
  bool second = false;
  tw().ScaleTo(n, Vec3(2), 0.1f).OnComplete([&] { engine().DestroyImmediate(n); }).OnComplete([&] { second = true; });
  Step(10);
  EXPECT_FALSE(second);
}
