// Player health: the vignette flash on real time, the bar, and death (shake,
// fall, full-speed time, dropped aim, failed level).
#include "health/player_health.h"

#include "camera/camera_manager.h"
#include "camera/target_looker.h"
#include "control/time_manager.h"
#include "health/health_fixture.h"
#include "platform/anim/aim_rig.h"
#include "platform/render/post_process.h"
#include "platform/vcam/virtual_camera.h"

namespace {

// Sets up a running level with one camera, a time manager, a post-process volume and a player
// whose health script is wired to the volume, the aim rig and a visible bar. The constructor ends
// with a Step, so every test begins with started scripts at full health. Tests then damage the
// player or win the level and watch the vignette, the time scale, the camera noise and the game
// status over the following frames.
class PlayerHealthTest : public HealthTest {
 protected:
  PlayerHealthTest() {
    game = Play();
    Node* cams = Make("Cameras");
    auto* manager = cams->AddComponent<CameraManager>();
    fps = Make("FPS", cams)->AddComponent<VirtualCamera>();
    manager->cameras.push_back({"FPS", Ref<VirtualCamera>(fps)});
    timeManager = Make("TimeManager")->AddComponent<TimeManager>();
    volume = Make("Volume")->AddComponent<PostProcessVolume>();
    // The tests compare the vignette with this colour for equality, so it has to start there.
    volume->profile.vignette.color = PlayerHealth::kRestingColor;

    Node* p = Make("Player");
    player = p->AddComponent<PlayerHealth>();
    player->profile = Ref<PostProcessVolume>(volume);
    rig = p->AddComponent<AimRig>();
    player->rig = Ref<AimRig>(rig);
    looker = p->AddComponent<TargetLooker>();
    bar = AddBar(player, true);
    Step();
  }
  Rgba Vignette() const { return volume->profile.vignette.color; }

  GameManager* game = nullptr;
  VirtualCamera* fps = nullptr;
  TimeManager* timeManager = nullptr;
  PostProcessVolume* volume = nullptr;
  PlayerHealth* player = nullptr;
  AimRig* rig = nullptr;
  TargetLooker* looker = nullptr;
  Bar bar{};
};

TEST_F(PlayerHealthTest, AHitFlashesTheVignetteRedAndBackInSixTenthsOfARealSecondInSlowMotion) {
  // At this scale a flash on game time would need 0.3 / 0.05 = 6 s each way, far beyond the 60
  // frames watched below.
  time().timeScale = 0.05f;
  player->TakeDamage(30);
  EXPECT_FLOAT_EQ(bar.slider->Value(), 0.7f);
  EXPECT_EQ(bar.fill->color, player->gradient.Evaluate(0.7f));
  EXPECT_GT(Vignette().r, 0.f) << "the first change is in the frame of the hit";
  EXPECT_LT(Vignette().r, 0.2f);
  int red = -1, back = -1;
  // The resting colour counts as the way back only once full red has been seen, so a flash that
  // never peaks leaves both at -1 and fails.
  for (int frame = 1; frame <= 60 && back < 0; ++frame) {
    Step();
    if (red < 0 && Vignette() == PlayerHealth::kDamageColor) red = frame;
    if (red > 0 && Vignette() == PlayerHealth::kRestingColor) back = frame;
  }
  // 0.3 s of real time each way at 60 frames a second, whatever the scale.
  EXPECT_GE(red, 16);
  EXPECT_LE(red, 18);
  // 0.3 s is 18 frames, give or take one. The way to red may be a frame shorter, since its first
  // change already came with the hit.
  EXPECT_GE(back - red, 17);
  EXPECT_LE(back - red, 19);
  EXPECT_FALSE(player->IsDead());
}

TEST_F(PlayerHealthTest, DeathShakesFallsRestoresFullSpeedDropsTheAimAndFails) {
  int failed = 0;
  game->OnGameFailed += [&] { ++failed; };
  time().timeScale = 0.05f;
  // Slow motion has to hold by itself before the hit, or the later return to full speed would
  // prove nothing about death.
  Simulate(0.5f);
  ASSERT_LT(time().timeScale, 0.06f) << "standing still keeps slow motion";

  player->TakeDamage(100);
  EXPECT_TRUE(player->IsDead());
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::FAIL);
  EXPECT_EQ(rig->weight, 0.f);
  EXPECT_FALSE(looker->enabled());
  EXPECT_FALSE(bar.slider->node()->ActiveSelf());
  EXPECT_NE(Vignette(), PlayerHealth::kRestingColor) << "the lethal hit flashes too";
  Step();
  EXPECT_GT(fps->noise.amplitudeGain, 2.5f) << "the death shake";

  Simulate(1.f);
  EXPECT_GT(time().timeScale, 0.95f) << "time returns to full speed";
  Simulate(1.f);
  EXPECT_EQ(fps->noise.amplitudeGain, 0.f);
  // Compared as an angle between rotations, so a tiny remainder of the fall is accepted.
  EXPECT_LT(math::Angle(player->node()->Rotation(), math::FromEuler({-5, 0, 85})), 0.1f) << "fallen on its side";
}

TEST_F(PlayerHealthTest, HitsAfterDeathAreIgnoredWithoutAFlash) {
  player->TakeDamage(100);
  // Long enough for the lethal hit's own 0.6 s flash to end. A colour other than resting after the
  // next hit would then be a new flash.
  Simulate(1.f);
  ASSERT_EQ(Vignette(), PlayerHealth::kRestingColor);
  player->TakeDamage(10);
  Step();
  EXPECT_EQ(Vignette(), PlayerHealth::kRestingColor);
  EXPECT_EQ(player->CurrentValue(), 0.f);
}

TEST_F(PlayerHealthTest, TheBarHidesWhenTheLevelIsWon) {
  // Without a visible bar to begin with, the expectation after the win would hold for no reason.
  ASSERT_TRUE(bar.slider->node()->ActiveSelf());
  game->Success();
  EXPECT_FALSE(bar.slider->node()->ActiveSelf());
}

TEST_F(PlayerHealthTest, EnemyBulletsOnThePlayerDealTheirDamage) {
  // A player standing still keeps time slow, as the death test relies on. With that off the bullet
  // flies at full speed.
  timeManager->timeSlowable = false;
  Node* capsule = Make("Body", player->node());
  // The tag matches the one given to the bullet template. The collider sits on a child, and the
  // damage still reaches the health script on the player's node.
  capsule->tag = "Player";
  capsule->SetPosition({0, 1, 0});
  capsule->AddComponent<CapsuleCollider>();
  Bullet* tpl = BulletTemplate("Player");
  Fire(tpl, {0, 1, 5}, {0, 1, 0}, 25, 30);
  Simulate(0.3f);
  EXPECT_FLOAT_EQ(player->CurrentValue(), 75.f);
  EXPECT_GT(Vignette().r, 0.f);
}

}  // namespace
