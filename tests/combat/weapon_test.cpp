// Weapons: cooldown in game time, one bullet and one flash per muzzle, the
// shotgun's spread, recoil on every shot fired, and the holder's switch.
#include "combat/combat_fixture.h"
#include "combat/gun_recoil.h"
#include "combat/pistol.h"
#include "combat/shotgun.h"
#include "combat/weapon_holder.h"

namespace {

// Builds weapons in code, fires them through Attack and reads the outcome from the scene: the
// bullets and flashes that exist, CanAttack and the recoil. The constructor makes both templates
// first because Gun hands them to the weapons it builds. The templates do not show up in Bullets()
// or Flashes(), so a test can expect both to be empty before a shot. Time moves when a test calls
// Step or Simulate, so two Attack calls in a row share a frame.
class WeaponTest : public CombatTest {
 protected:
  WeaponTest() {
    Play();
    bullet = BulletTemplate();
    flash = FxTemplate("Flash");
  }

  template <class W>
  W* Gun(const std::string& name, float cooldown, Node* parent = nullptr) {
    Node* n = Make(name, parent);
    auto* w = n->AddComponent<W>();
    w->timeBetweenAttack = cooldown;
    w->bulletTemplate = Ref<Bullet>(bullet);
    w->nuzzleFx = Ref<ParticleSystem>(flash);
    return w;
  }
  Pistol* MakePistol(float cooldown, Node* parent = nullptr) {
    auto* p = Gun<Pistol>("Pistol", cooldown, parent);
    p->Type = WeaponTypeEnum::Pistol;
    Node* muzzle = Make("Muzzle", p->node());
    muzzle->SetLocalPosition({0, 0, 0.5f});
    p->nuzzlePos = SceneNode(muzzle);
    return p;
  }
  /// A recoil with a pivot that any kick tilts.
  GunRecoil* AddRecoil(WeaponType* w) {
    auto* r = w->node()->AddComponent<GunRecoil>();
    r->gunPivot = SceneNode(w->node());
    r->recoilAngleCurve = AnimationCurve::Constant(1);
    w->gunRecoil = Ref<GunRecoil>(r);
    return r;
  }

  std::vector<Bullet*> Bullets() { return engine().FindAll<Bullet>(); }
  std::vector<ParticleSystem*> Flashes() { return engine().FindAll<ParticleSystem>(); }

  /// Calls Attack every frame until another bullet appears; the seconds of
  /// game time that took.
  float SecondsUntilNextShot(WeaponType* w, int maxFrames = 240) {
    // The wait compares counts, so bullets from earlier shots must outlive it: one vanishing as
    // another appears would leave the count unchanged.
    std::size_t before = Bullets().size();
    double start = time().time;
    for (int i = 0; i < maxFrames; ++i) {
      w->Attack({0, 0, 10});
      // Checked before stepping, so a weapon that is ready at once gives 0.
      if (Bullets().size() > before) return float(time().time - start);
      Step();
    }
    // No shot came; a negative time fails the callers' EXPECT_NEAR against 0.5.
    return -1;
  }

  Bullet* bullet = nullptr;
  ParticleSystem* flash = nullptr;
};

TEST_F(WeaponTest, FirstShotComesOneCooldownAfterTheWeaponStarts) {
  Pistol* p = MakePistol(0.5f);
  float t = SecondsUntilNextShot(p);
  // The shot can only fall on a frame, hence the slack of one and a half frames.
  EXPECT_NEAR(t, 0.5f, 1.5f / 60);
  EXPECT_EQ(Flashes().size(), 1u);
}

TEST_F(WeaponTest, AttackDuringTheLockOutDoesNothingAtAll) {
  Pistol* p = MakePistol(1);
  GunRecoil* recoil = AddRecoil(p);
  Step(10);
  p->Attack({0, 0, 10});
  EXPECT_TRUE(Bullets().empty());
  EXPECT_TRUE(Flashes().empty());
  EXPECT_FALSE(recoil->IsRecoiling());
  // No fresh cooldown either: it is ready when the first one runs out.
  Simulate(52.f / 60);
  // 10 + 52 frames are 62/60 s, just past the 1 s cooldown. Had the early Attack restarted it at
  // frame 10, the gun would be locked until frame 70.
  EXPECT_TRUE(p->CanAttack());
}

TEST_F(WeaponTest, TwoAttacksInOneFrameFireOnceThenTheCooldownRuns) {
  Pistol* p = MakePistol(0.5f);
  GunRecoil* recoil = AddRecoil(p);
  Simulate(0.6f);
  ASSERT_TRUE(p->CanAttack());
  p->Attack({0, 0, 10});
  p->Attack({0, 0, 10});
  EXPECT_EQ(Bullets().size(), 1u);
  EXPECT_TRUE(recoil->IsRecoiling());
  Bullet* b = Bullets()[0];
  EXPECT_EQ(b->node()->Position(), Vec3(0, 0, 0.5f)) << "at the muzzle";
  EXPECT_EQ(b->Target(), Vec3(0, 0, 10));
  EXPECT_FLOAT_EQ(b->Damage(), 10.f);
  EXPECT_NEAR(SecondsUntilNextShot(p), 0.5f, 1.5f / 60);
}

TEST_F(WeaponTest, CooldownRunsInGameTime) {
  Pistol* p = MakePistol(0.1f);
  time().timeScale = 0.05f;
  // 0.1 s of game time is 2 s of real time at a twentieth of the speed.
  Simulate(1.9f);
  // 1.9 s at 0.05 is 0.095 s of game time, just short of 0.1; the next 0.2 s bring it to 0.105.
  EXPECT_FALSE(p->CanAttack());
  Simulate(0.2f);
  EXPECT_TRUE(p->CanAttack());
}

TEST_F(WeaponTest, DeactivatedDuringItsCooldownItIsReadyOneCooldownAfterComingBack) {
  Pistol* p = MakePistol(0.5f);
  Simulate(0.6f);
  p->Attack({0, 0, 10});
  ASSERT_FALSE(p->CanAttack());
  p->node()->SetActive(false);
  // Twice the cooldown passes while inactive, so a timer that kept running would have the gun
  // ready on its return.
  Simulate(1);
  p->node()->SetActive(true);
  EXPECT_FALSE(p->CanAttack());
  EXPECT_NEAR(SecondsUntilNextShot(p), 0.5f, 1.5f / 60);
}

TEST_F(WeaponTest, ZeroCooldownIsReadyAgainNextFrame) {
  Pistol* p = MakePistol(0);
  Step(2);
  p->Attack({0, 0, 10});
  // Even with no cooldown the gun stays locked for the rest of the frame it fired in.
  EXPECT_FALSE(p->CanAttack());
  Step();
  EXPECT_TRUE(p->CanAttack());
}

TEST_F(WeaponTest, FlashHangsOnTheMuzzleAlongItAndGoesAfterOneSecond) {
  Pistol* p = MakePistol(0);
  p->node()->SetEulerAngles({0, 90, 0});
  Step(2);
  p->Attack({10, 0, 0});
  ASSERT_EQ(Flashes().size(), 1u);
  Node* fx = Flashes()[0]->node();
  EXPECT_EQ(fx->Parent(), p->nuzzlePos.get());
  // The gun is turned 90 degrees, so a flash spawned with no world rotation would show a turned
  // local one here.
  EXPECT_EQ(fx->LocalRotation(), Quat(1, 0, 0, 0));
  // Watches the node through a handle that turns false once it is destroyed; the raw fx pointer
  // must not be used after that.
  SceneNode n(fx);
  Simulate(0.95f);
  EXPECT_TRUE(n);
  Simulate(0.1f);
  EXPECT_FALSE(n);
}

TEST_F(WeaponTest, ShotgunFiresOnePelletPerMuzzleEachAimedThreeUnitsFromTheTarget) {
  auto* s = Gun<Shotgun>("Shotgun", 0);
  for (int i = 0; i < 5; ++i) {
    Node* m = Make("Muzzle" + std::to_string(i), s->node());
    m->SetLocalPosition({0.1f * i, 0, 0.5f});
    s->nuzzlePos.emplace_back(m);
  }
  Step(2);
  Vec3 target(0, 1, 20);
  s->Attack(target);
  auto pellets = Bullets();
  ASSERT_EQ(pellets.size(), 5u);
  EXPECT_EQ(Flashes().size(), 5u);
  for (Bullet* b : pellets) {
    EXPECT_NEAR(math::Distance(b->Target(), target), 3.f, 1e-4f);
    EXPECT_FLOAT_EQ(b->Damage(), 10.f) << "every pellet carries the full damage";
  }
  // The distance check would also pass if the pellets shared one offset, so two of them are
  // compared directly.
  EXPECT_NE(pellets[0]->Target(), pellets[1]->Target());
}

TEST_F(WeaponTest, ShotgunWithoutMuzzlesStillCoolsDownAndRecoils) {
  auto* s = Gun<Shotgun>("Shotgun", 1);
  GunRecoil* recoil = AddRecoil(s);
  Simulate(1.1f);
  s->Attack({0, 0, 10});
  EXPECT_TRUE(Bullets().empty());
  EXPECT_FALSE(s->CanAttack());
  EXPECT_TRUE(recoil->IsRecoiling());
}

TEST_F(WeaponTest, SelectWeaponShowsTheKindAndNeverTouchesWeaponsHiddenAtStart) {
  Node* holderNode = Make("Hands");
  auto* holder = holderNode->AddComponent<WeaponHolder>();
  Pistol* pistol = MakePistol(1, holderNode);
  auto* shotgun = Gun<Shotgun>("Shotgun", 1, holderNode);
  shotgun->Type = WeaponTypeEnum::Shotgun;
  Pistol* spare = MakePistol(1, holderNode);
  // Hidden before the first Step, so the holder does not collect it.
  spare->node()->SetActive(false);
  Step();
  ASSERT_EQ(holder->Weapons().size(), 2u);

  // Active again and a pistol: if the holder had collected it, selecting the shotgun would hide
  // it.
  spare->node()->SetActive(true);
  holder->SelectWeapon(WeaponTypeEnum::Shotgun);
  EXPECT_FALSE(pistol->node()->ActiveSelf());
  EXPECT_TRUE(shotgun->node()->ActiveSelf());
  EXPECT_EQ(holder->currentWeapon.get(), shotgun);
  EXPECT_TRUE(spare->node()->ActiveSelf()) << "not collected, not touched";

  // No collected weapon is an Uzi, so both are hidden and none is current.
  holder->SelectWeapon(WeaponTypeEnum::Uzi);
  EXPECT_FALSE(pistol->node()->ActiveSelf());
  EXPECT_FALSE(shotgun->node()->ActiveSelf());
  EXPECT_EQ(holder->currentWeapon.get(), nullptr);

  holder->SelectWeapon(WeaponTypeEnum::Pistol);
  EXPECT_EQ(holder->currentWeapon.get(), pistol);
  EXPECT_FALSE(shotgun->node()->ActiveSelf());
}

}  // namespace
