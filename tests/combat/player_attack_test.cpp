// The player's attack: a tap swings the arms at once and fires two frames
// later at the point under the finger; automatic mode picks the enemy in
// front and tries once every 0.75 s of real time.
#include "combat/player_attack.h"

#include "combat/combat_fixture.h"
#include "combat/crosshair.h"
#include "combat/enemy.h"
#include "combat/pistol.h"
#include "control/movement_controller.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace {

constexpr Vec2 kCentre{540, 960};

class PlayerAttackTest : public CombatTest {
 protected:
  PlayerAttackTest() {
    game = Make("GameManager")->AddComponent<GameManager>();
    timeManager = Make("TimeManager")->AddComponent<TimeManager>();
    timeManager->timeSlowable = false;  // only the shots touch the time scale here
    registry = Make("EnemyManager")->AddComponent<EnemyManager>();

    Node* cam = Make("Camera");
    cam->tag = "MainCamera";
    cam->SetPosition({0, 1.6f, 0});
    cam->AddComponent<Camera>();

    Node* playerNode = Make("Player");
    attack = playerNode->AddComponent<PlayerAttack>();
    controller = Make("Joystick")->AddComponent<MovementController>();
    attack->movementController = Ref<MovementController>(controller);

    pistol = Make("Pistol", playerNode)->AddComponent<Pistol>();
    pistol->Type = WeaponTypeEnum::Pistol;
    pistol->timeBetweenAttack = 0;
    pistol->bulletTemplate = Ref<Bullet>(BulletTemplate());
    pistol->nuzzlePos = SceneNode(pistol->node());
    attack->weaponTypes = {Ref<WeaponType>(pistol)};
    attack->currentWeaponType = WeaponTypeEnum::Pistol;

    Node* crossNode = Make("Crosshair");
    crosshair = crossNode->AddComponent<Crosshair>();
    crossImage = crossNode->AddComponent<Image>();
    crossImage->color = {1, 1, 1, 0};
    crosshair->crosshairImage = Ref<Image>(crossImage);
    attack->crosshair = Ref<Crosshair>(crosshair);

    for (const char* name : {"LeftTarget", "RightTarget"}) attack->armTargets.emplace_back(Make(name));
    rest = Make("Rest");
    rest->SetPosition({0, 1.5f, 3});
    attack->targetTransform = SceneNode(rest);

    // What the aim ray can hit: a wall straight ahead on its own layer.
    BoxCollider* wall = Box("Backdrop", {0, 0, 30}, {100, 100, 1});
    wall->node()->layer = 12;
    attack->targetsLayerMask = LayerMask{1u << 12};
  }

  Input& input() { return Input::Get(); }

  /// A tap that does not steer: the fire event comes on the release frame.
  void Tap(Vec2 at) {
    input().Press(at);
    Step();
    input().Release();
    Step();
  }

  std::vector<Bullet*> Bullets() { return engine().FindAll<Bullet>(); }
  Vec3 Arm(int i) { return attack->armTargets[i]->Position(); }
  static Vec3 AlongRay(Vec2 screen) { return Camera::Main()->ScreenPointToRay(screen).GetPoint(50); }

  /// The shipped humanoid with the registry's script: the automatic aim's
  /// sight sweep meets its limb colliders.
  Enemy* AddEnemy(Vec3 at) {
    Node* n = engine().Instantiate(engine().Template("prefabs/humanoid.json"), at, Quat(1, 0, 0, 0));
    n->name = "Grunt";
    auto* e = n->AddComponent<Enemy>();
    n->AddComponent<DamageProbe>();
    registry->AddEnemy(e);
    return e;
  }

  GameManager* game = nullptr;
  TimeManager* timeManager = nullptr;
  EnemyManager* registry = nullptr;
  PlayerAttack* attack = nullptr;
  MovementController* controller = nullptr;
  Pistol* pistol = nullptr;
  Crosshair* crosshair = nullptr;
  Image* crossImage = nullptr;
  Node* rest = nullptr;
};

TEST_F(PlayerAttackTest, TapSwingsTheArmsAtOnceThenFiresTwoFramesLaterAtThePointer) {
  Step(2);
  game->StartGame();
  time().timeScale = 0.05f;
  Tap(kCentre);
  // The release frame: arms 50 units along the ray through the finger.
  Vec3 along = AlongRay(kCentre);
  EXPECT_NEAR(along.z, 50.1f, 1e-3f) << "the ray starts on the near plane";
  EXPECT_NEAR(math::Distance(Arm(0), along), 0.f, 1e-3f);
  EXPECT_NEAR(math::Distance(Arm(1), along), 0.f, 1e-3f);
  Step();
  EXPECT_TRUE(Bullets().empty());
  EXPECT_FLOAT_EQ(time().timeScale, 0.05f);
  // The finger has moved up before the shot: the aim is taken now.
  input().Move({540, 1100});
  Step();
  ASSERT_EQ(Bullets().size(), 1u);
  EXPECT_FLOAT_EQ(time().timeScale, 1.f) << "every shot runs at full speed";
  Vec3 aim = Bullets()[0]->Target();
  EXPECT_NEAR(aim.z, 29.5f, 1e-3f) << "the aim ray's hit on the wall";
  EXPECT_GT(aim.y, 1.6f);
  EXPECT_EQ(crossImage->color.r, 1.f);
  EXPECT_EQ(crossImage->color.g, 0.f);
  EXPECT_EQ(Vec2(crosshair->node()->Position()), Vec2(540, 1100)) << "the crosshair flashes at the finger";
}

TEST_F(PlayerAttackTest, AimRayThatHitsNothingAimsFiftyUnitsAlongIt) {
  attack->targetsLayerMask = LayerMask{0};
  Step(2);
  game->StartGame();
  Tap(kCentre);
  Step(2);
  ASSERT_EQ(Bullets().size(), 1u);
  EXPECT_NEAR(math::Distance(Bullets()[0]->Target(), AlongRay(kCentre)), 0.f, 1e-3f);
}

TEST_F(PlayerAttackTest, TapWhileTheWeaponCoolsDownStillTurnsSpeedsUpAndFlashes) {
  pistol->timeBetweenAttack = 100;
  Step(2);
  game->StartGame();
  time().timeScale = 0.05f;
  Tap({300, 1500});
  Step(2);
  EXPECT_TRUE(Bullets().empty());
  EXPECT_FLOAT_EQ(time().timeScale, 1.f);
  EXPECT_EQ(crossImage->color.r, 1.f);
  EXPECT_EQ(crossImage->color.g, 0.f);
  EXPECT_GT(crossImage->color.a, 0.9f) << "the flash has just begun";
  EXPECT_NEAR(math::Distance(Arm(0), AlongRay({300, 1500})), 0.f, 1e-3f);
}

TEST_F(PlayerAttackTest, TapOutsidePlayDoesNothing) {
  Step(2);
  time().timeScale = 0.05f;
  Tap(kCentre);  // still in the menu
  Step(3);
  EXPECT_TRUE(Bullets().empty());
  EXPECT_FLOAT_EQ(time().timeScale, 0.05f);
  EXPECT_EQ(Arm(0), Vec3(0));
  EXPECT_EQ(crossImage->color.a, 0.f);
}

TEST_F(PlayerAttackTest, AutomaticModeTriesEveryThreeQuartersOfARealSecondInSlowMotion) {
  Enemy* enemy = AddEnemy({1, 0, 10});
  attack->SetIsAutomatic(true);
  Step(2);
  game->StartGame();
  EXPECT_FALSE(attack->IsAttackable()) << "closed for 0.75 s after the start";
  std::vector<double> shots;
  for (int frame = 1; frame <= 180; ++frame) {
    time().timeScale = 0.05f;
    std::size_t before = Bullets().size();
    Step();
    if (Bullets().size() > before) shots.push_back(time().realtimeSinceStartup);
  }
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NEAR(shots[1] - shots[0], 0.75 + 1.0 / 60, 1.5 / 60);
  EXPECT_NEAR(shots[2] - shots[1], 0.75 + 1.0 / 60, 1.5 / 60);
  Vec3 head = enemy->node()->Position() + Vec3(0, 1.4f, 0);
  for (Bullet* b : Bullets()) EXPECT_LE(math::Distance(b->Target(), head), 0.3f + 1e-4f);
  EXPECT_LE(math::Distance(Arm(0), head), 0.3f + 1e-4f) << "the arms follow the last aim point";
}

TEST_F(PlayerAttackTest, AutomaticModeWithNoEnemyInViewRestsTheArmsAndLeavesTimeAlone) {
  AddEnemy({0, 0, -10});  // behind
  AddEnemy({0, 0, 25});   // too far
  AddEnemy({2, 0, 6});    // in the cone, behind cover
  Box("Cover", {1, 1.6f, 3}, {1.5f, 1, 0.2f});
  attack->SetIsAutomatic(true);
  Step(2);
  game->StartGame();
  for (int frame = 0; frame < 60; ++frame) {
    time().timeScale = 0.05f;
    Step();
  }
  EXPECT_TRUE(Bullets().empty());
  EXPECT_FLOAT_EQ(time().timeScale, 0.05f);
  EXPECT_EQ(Arm(0), rest->Position());
  EXPECT_EQ(Arm(1), rest->Position());
}

TEST_F(PlayerAttackTest, TapInAutomaticModeStartsATryOnlyWhenTheLockIsOpen) {
  AddEnemy({0, 0, 10});
  attack->SetIsAutomatic(true);
  Step(2);
  game->StartGame();
  attack->SetIsAutomatic(false);
  Simulate(1.f);
  // The lock is open: the frame hook tries on the press frame and closes it,
  // so the tap's own try on the release frame is refused.
  attack->SetIsAutomatic(true);
  Tap(kCentre);
  Step(2);
  EXPECT_EQ(Bullets().size(), 1u) << "one try, however it was asked for";
}

}  // namespace
