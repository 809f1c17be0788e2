// The first tutorial level: unarmed start, the gun's jump into the hand, the
// aim hand over the practice target, hidden when the level is won. The game
// stays in MENU throughout: none of this waits for play to start.
#include "tutorial/tutorial_level.h"
#include "tutorial_fixture.h"

namespace {

constexpr Vec3 kGunAt{0, 0, 5};

class GunLevelTest : public TutorialTest {
 protected:
  /// The first tutorial level; slow motion off, so that game time runs at
  /// the speed of the frames.
  void Build(bool tutorial) {
    Services(tutorial, /*slowable=*/false);
    cam = MakeCamera();
    Node* root = level->node();
    gunSkin = Make("GunSkin", root);
    gunSkin->SetPosition(kGunAt);
    gunSkin->AddComponent<MeshRenderer>();
    targetPos = Make("TargetPoint", root);
    targetPos->SetPosition({2, 1.5f, 12});
    tutorialLevel = root->AddComponent<TutorialLevel>();
    tutorialLevel->gunSkin = SceneNode(gunSkin);
    tutorialLevel->targetPos = SceneNode(targetPos);
  }
  /// Runs frames until the gun has landed or `seconds` have passed.
  void WaitForLanding(float seconds = 1.2f) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && gunSkin->ActiveSelf(); ++i) Step();
  }
  bool Armed() const { return gun->ActiveSelf() && player->lArm->enabled(); }
  bool Unarmed() const { return !gun->ActiveSelf() && !player->lArm->enabled(); }
  Vec2 HandOnScreen() const { return Vec2(aimHand->Position()); }
  Vec2 TargetOnScreen() const { return Vec2(cam->WorldToScreenPoint(targetPos->Position())); }

  Camera* cam = nullptr;
  Node* gunSkin = nullptr;
  Node* targetPos = nullptr;
  TutorialLevel* tutorialLevel = nullptr;
};

TEST_F(GunLevelTest, TheUnarmedPlayerGetsTheGunAndTheAimHandPointsAtTheTarget) {
  Build(true);
  Step();
  EXPECT_TRUE(Unarmed()) << "a tutorial level starts unarmed, even with the gun found among inactive nodes";
  EXPECT_FALSE(aimHand->ActiveSelf());

  PlacePlayer({0, 0, 2});
  Step();
  EXPECT_TRUE(tutorialLevel->gunIsOpen);
  Simulate(0.8f);
  EXPECT_TRUE(gunSkin->ActiveSelf()) << "the jump takes a second";
  EXPECT_TRUE(Unarmed());
  WaitForLanding(0.4f);
  ASSERT_FALSE(gunSkin->ActiveSelf());
  EXPECT_TRUE(Armed());
  EXPECT_TRUE(aimHand->ActiveSelf());
  EXPECT_TRUE(tutorialLevel->handIsOpen);

  Step();
  Vec2 on = TargetOnScreen();
  EXPECT_NEAR(HandOnScreen().x, on.x, 0.5f);
  EXPECT_NEAR(HandOnScreen().y, on.y, 0.5f);
  EXPECT_GT(on.x, 540.f) << "the target stands right of the view's centre";

  // The camera turns away a little: the hand follows the target on screen.
  cam->node()->SetPosition({-3, 2, -8});
  Step();
  Vec2 moved = TargetOnScreen();
  EXPECT_GT(glm::length(moved - on), 20.f);
  EXPECT_NEAR(HandOnScreen().x, moved.x, 0.5f);
  EXPECT_NEAR(HandOnScreen().y, moved.y, 0.5f);
}

struct GunReach {
  float distance;
  bool picks;
};

class GunReachTest : public GunLevelTest, public ::testing::WithParamInterface<GunReach> {};

TEST_P(GunReachTest, OnlyStrictlyCloserThanThreeAndAHalfPicksTheGunUp) {
  Build(true);
  Step();
  PlacePlayer(kGunAt - Vec3(0, 0, GetParam().distance));
  Simulate(1.5f);
  EXPECT_EQ(tutorialLevel->gunIsOpen, GetParam().picks);
  EXPECT_EQ(gunSkin->ActiveSelf(), !GetParam().picks);
  EXPECT_EQ(Armed(), GetParam().picks);
}

INSTANTIATE_TEST_SUITE_P(Distances, GunReachTest,
                         ::testing::Values(GunReach{3.5f, false}, GunReach{3.49f, true}, GunReach{6.f, false}));

TEST_F(GunLevelTest, TheGunLandsWhereThePlayerStoodWhenItsJumpBegan) {
  Build(true);
  Step();
  const Vec3 stood{0.5f, 0, 2};
  PlacePlayer(stood);
  Step();
  ASSERT_TRUE(tutorialLevel->gunIsOpen);
  float highest = 0;
  for (int i = 0; i < 70 && gunSkin->ActiveSelf(); ++i) {
    PlacePlayer(stood + Vec3(0.05f * i, 0, -0.1f * i));  // walking on, back and to the side
    highest = std::max(highest, gunSkin->Position().y);
    Step();
  }
  ASSERT_FALSE(gunSkin->ActiveSelf()) << "landed within the second";
  Vec3 landed = gunSkin->Position();
  EXPECT_NEAR(landed.x, stood.x, 1e-3f);
  EXPECT_NEAR(landed.y, stood.y + TutorialLevel::kLandingHeight, 1e-3f);
  EXPECT_NEAR(landed.z, stood.z, 1e-3f);
  EXPECT_GT(highest, landed.y + 0.5f) << "it jumps in an arc rather than sliding";
}

TEST_F(GunLevelTest, OutsideATutorialLevelThePlayerStartsArmedAndTheGunStillJumps) {
  Build(false);
  player->lArm->SetEnabled(false);
  Step();
  EXPECT_TRUE(Armed());
  PlacePlayer({0, 0, 3});
  Step();
  WaitForLanding();
  EXPECT_FALSE(gunSkin->ActiveSelf());
  EXPECT_TRUE(Armed());
  EXPECT_TRUE(aimHand->ActiveSelf());
}

TEST_F(GunLevelTest, WinningHidesTheAimHandEvenWhenItNeverShowed) {
  Build(true);
  aimHand->SetActive(true);  // authored visible; the tutorial never opened it
  Step();
  game->Success();
  EXPECT_FALSE(aimHand->ActiveSelf());
  EXPECT_FALSE(tutorialLevel->handIsOpen);
}

TEST_F(GunLevelTest, WinningHidesTheShownAimHandForGood) {
  Build(true);
  Step();
  PlacePlayer({0, 0, 2});
  Step();
  WaitForLanding();
  ASSERT_TRUE(aimHand->ActiveSelf());
  game->Success();
  Step(30);
  EXPECT_FALSE(aimHand->ActiveSelf());
}

}  // namespace
