// The second tutorial level: slow motion stays off until the clock is
// collected; the clock stops, jumps and shrinks to the player, slow motion
// comes on, and two texts follow on real time.
#include <optional>

#include "control/time_upgrade.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text.h"
#include "tutorial/tutorial_level2.h"
#include "tutorial/tutorial_texts.h"
#include "tutorial_fixture.h"
#include "ui/reaction_text.h"

namespace {

constexpr Vec3 kClockAt{0, 0, 8};
constexpr Rgba kTemplateColour{1, 1, 1, 1};
constexpr float kTextRise = 200;

class ClockLevelTest : public TutorialTest {
 protected:
  /// The second tutorial level as it is authored: slow motion off.
  void Build() {
    Services(true, /*slowable=*/false);
    timeManager = Make("TimeManager")->AddComponent<TimeManager>();
    Node* root = level->node();
    pickup = Make("Clock", root);
    pickup->SetPosition(kClockAt);
    model = Make("Model", pickup);
    model->AddComponent<MeshRenderer>();
    auto* upgrade = pickup->AddComponent<TimeUpgrade>();
    upgrade->clock = SceneNode(model);
    tutorialLevel = root->AddComponent<TutorialLevel2>();
    tutorialLevel->timeUpgrade = SceneNode(pickup);
    tutorialLevel->reactionTextTemplate = Ref<ReactionText>(TextTemplate());
  }
  /// A reaction text template that belongs to no scene.
  ReactionText* TextTemplate() {
    template_ = std::make_shared<Node>("ReactionText");
    Node* t = template_.get();
    t->AddComponent<UiRect>()->sizeDelta = {900, 120};
    auto* label = t->AddComponent<Text>();
    label->text = "template";
    label->color = kTemplateColour;
    auto* r = t->AddComponent<ReactionText>();
    r->textMesh = Ref<Text>(label);
    r->moveAmount = kTextRise;
    return r;
  }
  /// Walks the player to `distance` from the clock and runs one frame.
  void WalkUpTo(float distance) {
    PlacePlayer(kClockAt - Vec3(0, 0, distance));
    Step();
  }
  /// Runs frames until the clock has landed; false if it has not within 1.2 s.
  bool WaitForLanding() {
    for (int i = 0; i < 72 && pickup->ActiveSelf(); ++i) Step();
    return !pickup->ActiveSelf();
  }
  /// The labels cloned under the interface's reaction text root, in order.
  std::vector<Text*> Texts() const {
    std::vector<Text*> out;
    for (auto& c : textRoot->Children())
      if (!c->IsDestroyed())
        if (auto* r = c->GetComponent<ReactionText>()) out.push_back(r->textMesh.get());
    return out;
  }
  /// Runs frames for `seconds` of real time.
  void Wait(float seconds) { Simulate(seconds); }

  TimeManager* timeManager = nullptr;
  Node* pickup = nullptr;
  Node* model = nullptr;
  TutorialLevel2* tutorialLevel = nullptr;
  LogCapture log;

 private:
  std::shared_ptr<Node> template_;
};

TEST_F(ClockLevelTest, CollectingTheClockStopsItShrinksItToThePlayerAndSwitchesSlowMotionOn) {
  Build();
  Step();
  Wait(2);
  EXPECT_FALSE(timeManager->timeSlowable);
  EXPECT_FLOAT_EQ(time().timeScale, 1.f) << "standing still does not slow time before the clock";
  EXPECT_GT(model->LocalPosition().y, 0.01f) << "the clock bobs";
  ASSERT_TRUE(Tweens::Get().IsTweening(model));

  const Vec3 stood = kClockAt - Vec3(0, 0, 4);
  PlacePlayer(stood);
  Step();
  EXPECT_TRUE(tutorialLevel->timeUpgradePicked);
  EXPECT_EQ(log.Count("Time"), 1);
  EXPECT_FALSE(Tweens::Get().IsTweening(model));
  const Vec3 heldAt = model->LocalPosition();
  const Quat heldTurn = model->LocalRotation();

  PlacePlayer({5, 0, -5});  // walks away during the jump
  Wait(0.5f);
  EXPECT_FALSE(timeManager->timeSlowable) << "slow motion waits for the landing";
  EXPECT_TRUE(pickup->ActiveSelf());
  EXPECT_LT(pickup->LocalScale().x, 0.8f) << "it shrinks on the way";
  ASSERT_TRUE(WaitForLanding());
  EXPECT_TRUE(timeManager->timeSlowable);
  EXPECT_EQ(model->LocalPosition(), heldAt) << "the bob stopped where it stood";
  EXPECT_EQ(model->LocalRotation(), heldTurn) << "the spin stopped where it stood";
  Vec3 landed = pickup->Position();
  EXPECT_NEAR(landed.x, stood.x, 1e-3f);
  EXPECT_NEAR(landed.y, stood.y + TutorialLevel2::kLandingHeight, 1e-3f);
  EXPECT_NEAR(landed.z, stood.z, 1e-3f);
  EXPECT_NEAR(pickup->LocalScale().x, 0.2f, 1e-3f);
  EXPECT_NEAR(pickup->LocalScale().y, 0.2f, 1e-3f);

  Step(10);
  EXPECT_LT(time().timeScale, 0.5f) << "standing still now slows time";
  EXPECT_EQ(log.Count("Time"), 1) << "collected once";
}

struct ClockReach {
  float distance;
  bool picks;
};

class ClockReachTest : public ClockLevelTest, public ::testing::WithParamInterface<ClockReach> {};

TEST_P(ClockReachTest, OnlyStrictlyCloserThanFourAndAHalfCollectsTheClock) {
  Build();
  Step();
  WalkUpTo(GetParam().distance);
  Wait(1.5f);
  EXPECT_EQ(tutorialLevel->timeUpgradePicked, GetParam().picks);
  EXPECT_EQ(log.Count("Time"), GetParam().picks ? 1 : 0);
  EXPECT_EQ(timeManager->timeSlowable, GetParam().picks);
  EXPECT_EQ(pickup->ActiveSelf(), !GetParam().picks);
}

INSTANTIATE_TEST_SUITE_P(Distances, ClockReachTest,
                         ::testing::Values(ClockReach{4.5f, false}, ClockReach{4.49f, true}, ClockReach{7.f, false}));

TEST_F(ClockLevelTest, TheTwoTextsKeepTheirRealTimePaceInSlowMotion) {
  Build();
  Step();
  WalkUpTo(3);
  ASSERT_TRUE(WaitForLanding());

  Wait(0.45f);
  EXPECT_TRUE(Texts().empty()) << "half a second after the landing";
  Wait(0.1f);
  ASSERT_EQ(Texts().size(), 1u);
  Text* first = Texts()[0];
  EXPECT_EQ(first->text, "Time slows down when you don\u2019t move!");
  EXPECT_EQ(first->color.r, kTemplateColour.r);
  EXPECT_EQ(first->color.g, kTemplateColour.g);
  EXPECT_EQ(first->color.b, kTemplateColour.b);

  Wait(4.8f);
  EXPECT_EQ(Texts().size(), 1u) << "five seconds after the first";
  EXPECT_LT(time().timeScale, 0.06f) << "by now time has slowed to a crawl";
  Wait(0.2f);
  ASSERT_EQ(Texts().size(), 2u);
  Text* second = Texts()[1];
  EXPECT_EQ(second->text, tutorial_texts::kShoot);
  EXPECT_EQ(second->text, "Tap to shoot The Enemy!");
  EXPECT_EQ(second->color.r, 0.f);
  EXPECT_EQ(second->color.g, 1.f);
  EXPECT_EQ(second->color.b, 0.f);
  EXPECT_EQ(second->node()->Parent(), textRoot);

  // At a twentieth of the speed, a text on game time would barely have moved.
  Wait(1.05f);
  EXPECT_LT(time().timeScale, 0.06f);
  EXPECT_NEAR(second->color.a, 0.f, 1e-3f);
  EXPECT_NEAR(second->node()->LocalPosition().y, kTextRise, 1e-2f);
  EXPECT_EQ(Texts().size(), 2u) << "the texts stay, faded, and no more come";
}

}  // namespace
