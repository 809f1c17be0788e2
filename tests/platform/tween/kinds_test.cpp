// Every kind of tween, on both clocks, at full speed and in slow motion: the
// value halfway, the frame on which it ends, and the end value.
#include <functional>
#include <string>

#include "tween_fixture.h"

namespace {

/// Values that the value kinds write into.
struct Sink {
  // These start values are part of the expected results. The colour goes from opaque red to
  // transparent blue, for example, so its error function expects (1 - t, 0, t, 1 - t).
  float f = 0;
  Vec3 v{0};
  Rgba c{1, 0, 0, 1};
  AlphaCarrier* alpha = nullptr;
  bool called = false;
};

// One row of the table: `start` sets the scene and creates a half-second tween, and `error` works
// out the expected value independently. It returns 0 for a perfect match. A delayed call has no
// value between, so its error is 0 or 1: the call must not have run at t = 0.5 and must have run
// at t = 1.
struct Kind {
  std::string name;
  std::function<Tween(Tweens&, Node*, Sink&)> start;
  /// How far the tweened value is from where a linear tween should be at `t`.
  std::function<float(Node*, const Sink&, float t)> error;
};

float Off(Vec3 a, Vec3 b) { return math::Distance(a, b); }
float Off(Rgba a, Rgba b) { return glm::length(a.vec() - b.vec()); }
// q and -q are the same rotation; unlike an angle from acos this stays exact
// near zero.
float Off(Quat a, Quat b) {
  Vec4 va(a.x, a.y, a.z, a.w), vb(b.x, b.y, b.z, b.w);
  return std::min(glm::length(va - vb), glm::length(va + vb));
}

const Kind kKinds[] = {
    {"Scale",
     [](Tweens& tw, Node* n, Sink&) {
       return tw.ScaleTo(n, {2, 3, 4}, 0.5f);
     },
     [](Node* n, const Sink&, float t) { return Off(n->LocalScale(), math::Lerp(Vec3(1), Vec3(2, 3, 4), t)); }},
    {"Move",
     [](Tweens& tw, Node* n, Sink&) {
       n->SetPosition({1, 0, 0});
       return tw.MoveTo(n, {3, 2, -4}, 0.5f);
     },
     [](Node* n, const Sink&, float t) { return Off(n->Position(), math::Lerp(Vec3(1, 0, 0), Vec3(3, 2, -4), t)); }},
    {"MoveYBy",
     [](Tweens& tw, Node* n, Sink&) {
       // Only y may change, from 1 to 2. The nonzero x and z would reveal a tween that resets the
       // other axes.
       n->SetPosition({7, 1, 2});
       return tw.MoveYBy(n, 1.f, 0.5f);
     },
     [](Node* n, const Sink&, float t) { return Off(n->Position(), Vec3(7, 1 + t, 2)); }},
    {"LocalMoveY",
     [](Tweens& tw, Node* n, Sink&) {
       n->Parent()->SetPosition({0, 10, 0});  // local and world y differ
       n->SetLocalPosition({1, 2, 3});
       return tw.LocalMoveYTo(n, 5.f, 0.5f);
     },
     [](Node* n, const Sink&, float t) { return Off(n->LocalPosition(), Vec3(1, 2 + 3 * t, 3)); }},
    {"Jump",
     [](Tweens& tw, Node* n, Sink&) {
       // A single arc is a parabola on top of the straight line: 1.5 * 4t(1 - t) is 1.5 at the
       // half, where x is 2, and 0 at both ends.
       return tw.JumpTo(n, {4, 0, 0}, 1.5f, 1, 0.5f);
     },
     [](Node* n, const Sink&, float t) { return Off(n->Position(), Vec3(4 * t, 1.5f * 4 * t * (1 - t), 0)); }},
    {"LocalEulerFullTurn",
     [](Tweens& tw, Node* n, Sink&) {
       // The end is the same rotation as the start, so only the check at the half, at 180 degrees,
       // can tell a full turn from no movement.
       return tw.LocalEulerTo(n, {0, 360, 0}, 0.5f);
     },
     [](Node* n, const Sink&, float t) {
       return Off(n->LocalRotation(), math::FromEuler({0, 360 * t, 0}));
     }},
    {"RotateShortest", [](Tweens& tw, Node* n, Sink&) { return tw.RotateTo(n, Vec3(0, 270, 0), 0.5f); },
     // 270 degrees of yaw is reached the short way, through -45 at the half.
     [](Node* n, const Sink&, float t) {
       return Off(n->Rotation(), math::FromEuler({0, -90 * t, 0}));
     }},
    {"Float", [](Tweens& tw, Node*, Sink& s) { return tw.Float(3, 0, 0.5f, [&s](float v) { s.f = v; }); },
     [](Node*, const Sink& s, float t) { return std::abs(s.f - (3 - 3 * t)); }},
    {"ValueVec3",
     [](Tweens& tw, Node*, Sink& s) {
       return tw.To([&s] { return s.v; }, [&s](Vec3 v) { s.v = v; }, Vec3(1, 2, 3), 0.5f);
     },
     [](Node*, const Sink& s, float t) { return Off(s.v, Vec3(1, 2, 3) * t); }},
    {"ValueRgba",
     [](Tweens& tw, Node*, Sink& s) {
       return tw.To([&s] { return s.c; }, [&s](Rgba c) { s.c = c; }, Rgba(0, 0, 1, 0), 0.5f);
     },
     [](Node*, const Sink& s, float t) { return Off(s.c, Rgba(1 - t, 0, t, 1 - t)); }},
    {"Fade",
     [](Tweens& tw, Node* n, Sink& s) {
       // The component is kept in the sink so that the error function can read it later. The
       // tween's own lambdas copy the pointer and do not depend on this call's locals.
       s.alpha = n->AddComponent<AlphaCarrier>();
       AlphaCarrier* a = s.alpha;
       return tw.Fade(
           a, [a] { return a->alpha; }, [a](float v) { a->SetAlpha(v); }, 0.f, 0.5f);
     },
     [](Node*, const Sink& s, float t) { return std::abs(s.alpha->alpha - (1 - t)); }},
    {"DelayedCall", [](Tweens& tw, Node*, Sink& s) { return tw.DelayedCall(0.5f, [&s] { s.called = true; }); },
     [](Node*, const Sink& s, float t) { return s.called == (t >= 1.f) ? 0.f : 1.f; }},
};

// The time scale of the engine and whether the tween ignores it. The two real-time rows must take
// equally many frames.
struct Clock {
  std::string name;
  float timeScale;
  bool realTime;
};

const Clock kClocks[] = {
    {"ScaledAtFullSpeed", 1.f, false},
    {"ScaledInSlowMotion", 0.05f, false},
    {"RealAtFullSpeed", 1.f, true},
    {"RealInSlowMotion", 0.05f, true},
};

// Combines each of the twelve kinds with each of the four clocks, which gives 48 cases.
class KindTiming : public TweenTest, public ::testing::WithParamInterface<std::tuple<Kind, Clock>> {};

TEST_P(KindTiming, HalfwayAtHalfTimeAndDoneOnTheLastFrame) {
  const auto& [kind, clock] = GetParam();
  // This has to come before FramesFor, whose result for game time depends on the scale.
  engine().time().timeScale = clock.timeScale;
  Node* parent = Make("parent");
  // The parent is needed: the LocalMoveY row moves `n->Parent()` to make local and world positions
  // differ.
  Node* n = Make("n", parent);
  Sink sink;
  int completions = 0;
  // Every row is switched to a linear ease here, because the error functions assume one. It must
  // happen before the first step, or early frames would follow the default curve.
  Tween t =
      kind.start(tw(), n, sink).SetEase(Ease::Linear).SetRealTime(clock.realTime).OnComplete([&] { ++completions; });

  // 0.5 s: 30 frames on the real clock or at full speed, 600 on game time at 0.05.
  const int frames = FramesFor(0.5f, clock.realTime);
  ASSERT_EQ(frames, clock.realTime || clock.timeScale == 1.f ? 30 : 600);

  Step(frames / 2);
  EXPECT_LT(kind.error(n, sink, 0.5f), 1e-3f) << "halfway";
  // Stops after frame 29 of 30, or 599 of 600, so that the single step below has to be the one
  // that ends the tween.
  Step(frames / 2 - 1);
  EXPECT_TRUE(t.IsActive()) << "one frame before the end";
  EXPECT_EQ(completions, 0);
  Step(1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completions, 1);
  EXPECT_LT(kind.error(n, sink, 1.f), 1e-5f) << "lands on the end value";
  Step(3);
  EXPECT_EQ(completions, 1) << "completes once";
  EXPECT_LT(kind.error(n, sink, 1.f), 1e-5f) << "stays at the end";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, KindTiming,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kClocks)),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and requires them to be unique, so names in both tables must stay
                           // free of spaces.
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

}  // namespace

using Kinds = TweenTest;

TEST_F(Kinds, DefaultEaseIsOutQuad) {
  Node* n = Make("n");
  tw().ScaleTo(n, Vec3(2), 1.f);
  Step(30);
  // out-quad at half time: 0.5 * (2 - 0.5) = 0.75 of the way.
  EXPECT_NEAR(n->LocalScale().x, 1.75f, 1e-3f);
}

// One tween interpolates angles and passes through 180 degrees; the other interpolates rotations,
// for which 360 degrees is where it already stands.
TEST_F(Kinds, FullTurnPassesHalfwayWhileShortestWayWouldNotMove) {
  Node* spun = Make("spun");
  Node* turned = Make("turned");
  tw().LocalEulerTo(spun, {0, 360, 0}, 1.f).SetEase(Ease::Linear);
  tw().RotateTo(turned, Vec3(0, 360, 0), 1.f).SetEase(Ease::Linear);
  Step(30);
  EXPECT_NEAR(spun->LocalEulerAngles().y, 180.f, 0.05f);
  EXPECT_LT(math::Angle(turned->Rotation(), Quat(1, 0, 0, 0)), 0.1f) << "360 is the start rotation";
}

// Halfway between 90 and 360 is 225. A turn that assumed a start of zero would show 180.
TEST_F(Kinds, FullTurnStartsFromTheAnglesAtTheStart) {
  Node* n = Make("n");
  n->SetLocalEulerAngles({0, 90, 0});
  tw().LocalEulerTo(n, {0, 360, 0}, 1.f).SetEase(Ease::Linear);
  Step(30);
  EXPECT_NEAR(n->LocalEulerAngles().y, 225.f, 0.05f);
}

TEST_F(Kinds, JumpsTouchTheLineBetweenArcs) {
  Node* n = Make("n");
  n->SetPosition({0, 1, 0});
  tw().JumpTo(n, {0, 3, 8}, 2.f, 2, 1.f).SetEase(Ease::Linear);
  // A quarter of the way along, the straight line is at y = 1.5 and z = 2, and the arc adds its
  // full height of 2. At the half the line is at y = 2 and the arc adds nothing.
  Step(15);  // top of the first arc
  EXPECT_NEAR(n->Position().y, 1.5f + 2.f, 1e-3f);
  EXPECT_NEAR(n->Position().z, 2.f, 1e-3f);
  Step(15);  // between the two arcs
  EXPECT_NEAR(n->Position().y, 2.f, 1e-3f);
  Step(30);
  EXPECT_LT(math::Distance(n->Position(), {0, 3, 8}), 1e-5f);
}

TEST_F(Kinds, MoveYLeavesTheOtherAxesToWhoeverMovesThem) {
  Node* n = Make("n");
  tw().MoveYBy(n, 0.25f, 1.f).SetEase(Ease::Linear);
  Step(30);
  // Something else moves the node in x and z during the tween and keeps y as it was. A tween that
  // wrote back a whole stored position would drag x and z to 0 again.
  n->SetPosition({5, n->Position().y, -2});
  Step(30);
  EXPECT_LT(math::Distance(n->Position(), {5, 0.25f, -2}), 1e-5f);
}

TEST_F(Kinds, EndsOnTheFrameItsTimeRunsOutAtAnyTimeScale) {
  // Summed float frame times land a hair under round numbers at some scales
  // (at 0.08, 750 frames make 0.99999999 s); that must not cost a frame.
  for (float scale : {1.f, 0.05f, 0.08f, 0.25f}) {
    SCOPED_TRACE(scale);
    engine().time().timeScale = scale;
    Node* n = Make("n");
    Tween plain = tw().ScaleTo(n, Vec3(2), 1.f);
    // Half a second of delay and half a second of movement must end on the same frame as the plain
    // one-second tween, so the delay may not cost a frame of its own.
    Tween delayed = tw().MoveTo(n, {1, 0, 0}, 0.5f).SetDelay(0.5f);
    // One second of game time is 60, 1200, 750 and 240 frames at the four scales. Both tweens must
    // be alive one frame earlier and gone on the last.
    const int frames = FramesFor(1.f, false);
    Step(frames - 1);
    EXPECT_TRUE(plain.IsActive());
    EXPECT_TRUE(delayed.IsActive());
    Step();
    EXPECT_FALSE(plain.IsActive());
    EXPECT_FALSE(delayed.IsActive());
  }
}
