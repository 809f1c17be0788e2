// Armour: a helmet soaks up the bullets aimed at the head until it breaks
// into real pieces, then the head behind it is hit.
#include "combat/bullet_hit_fx.h"
#include "health/deffence.h"
#include "health/enemy_health.h"
#include "health/health_fixture.h"

namespace {

// An enemy facing bullets that come along z from 0, with its helmet on a child node in front of
// the head. The raw pointers are borrowed from the scene, which owns the nodes and components.
class ArmourTest : public HealthTest {
 protected:
  ArmourTest() {
    Play();
    root = Make("Enemy");
    brain = root->AddComponent<BrainProbe>();
    health = root->AddComponent<EnemyHealth>();
    // The head reaches from z 4.85 to 5.15 and the shell from 4.65 to 4.75. The shell is also
    // wider, 0.5 against 0.3, so a bullet from the front meets it first.
    BoxCollider* head = Box("mixamorig:Head", {0, 1.7f, 5}, {0.3f, 0.3f, 0.3f}, root);
    head->node()->tag = kEnemyTag;
    // The helmet's collider covers the head from the front.
    BoxCollider* shell = Box("Helmet", {0, 1.7f, 4.7f}, {0.5f, 0.5f, 0.1f}, root);
    shell->node()->tag = kEnemyTag;
    shellNode = shell->node();
    helmet = shellNode->AddComponent<Helmet>();
    // Turns false when the helmet is destroyed, so the break can be tested without reading the
    // dangling raw pointer.
    helmetRef = Ref<Helmet>(helmet);
    Node* intact = intactMesh = Make("HelmetMesh", shell->node());
    intact->AddComponent<MeshRenderer>();
    helmet->targetMesh = SceneNode(intact);
    Node* pieces = Make("HelmetPieces", shell->node());
    for (int i = 0; i < 6; ++i) {
      Node* p = Make("Piece" + std::to_string(i), pieces);
      p->SetLocalPosition({0.1f * i - 0.25f, 0, 0});
      p->AddComponent<BoxCollider>()->SetSize(Vec3(0.08f));
      // Pieces 0, 2 and 4 are active and 1, 3 and 5 hidden, so that a search skipping inactive
      // nodes would find too few.
      p->SetActive(i % 2 == 0);
    }
    pieces->SetActive(false);
    helmet->helmetPartsRoot = SceneNode(pieces);
    tpl = BulletTemplate();
  }

  /// One bullet at the head, flown until it is spent.
  void Shoot() {
    Bullet* b = Fire(tpl, {0, 1.7f, 0}, {0, 1.7f, 5}, 10, 60);
    // The limit of 60 frames keeps a bullet that is never spent from hanging the test.
    for (int i = 0; i < 60 && b->IsFlying(); ++i) Step();
  }

  Node* root = nullptr;
  BrainProbe* brain = nullptr;
  EnemyHealth* health = nullptr;
  Node* shellNode = nullptr;
  Node* intactMesh = nullptr;
  Helmet* helmet = nullptr;  // valid until it breaks
  Ref<Helmet> helmetRef;
  Bullet* tpl = nullptr;
};

TEST_F(ArmourTest, HelmetAbsorbsTenBulletsBreaksOnTheTenthAndTheEleventhReachesTheHead) {
  Step();
  // Fetched before the break, because the helmet cannot be asked for its pieces once it is gone.
  std::vector<SceneNode> pieces = helmet->Pieces();
  ASSERT_EQ(pieces.size(), 6u) << "hidden pieces included";
  EXPECT_EQ(log.Count("6"), 1) << "the piece count is logged at start";
  // Each bullet takes 10 from the helmet's 100, so nine leave 10 and the tenth brings it to zero.
  for (int shot = 1; shot <= 9; ++shot) Shoot();
  EXPECT_FALSE(helmet->IsDead());
  EXPECT_FLOAT_EQ(helmet->CurrentValue(), 10.f);
  EXPECT_FLOAT_EQ(health->CurrentValue(), 100.f) << "the wearer takes nothing";
  EXPECT_FALSE(health->IsHeadShot());
  EXPECT_EQ(log.Count("Bullet çartpı"), 0);

  Shoot();
  EXPECT_FALSE(helmetRef) << "broken: the protection leaves no script behind";
  EXPECT_EQ(shellNode->GetComponent<Collider>(), nullptr) << "nor a collider";
  EXPECT_FALSE(intactMesh->ActiveSelf());
  EXPECT_FLOAT_EQ(health->CurrentValue(), 100.f);
  for (const SceneNode& p : pieces) {
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->ActiveSelf()) << "hidden pieces fly off visible";
    EXPECT_EQ(p->Parent(), nullptr);
    EXPECT_NE(p->GetComponent<RigidBody>(), nullptr);
  }

  // With shell and collider gone the same shot reaches the head. One bullet kills a wearer who
  // still has 100 health, since a head shot does not merely subtract its damage.
  Shoot();
  EXPECT_TRUE(health->IsHeadShot());
  EXPECT_TRUE(health->IsDead());
  EXPECT_EQ(brain->kills, 1);
  EXPECT_EQ(log.Count("Bullet çartpı"), 1);
}

TEST_F(ArmourTest, BrokenPiecesGoAfterThreeToThreeAndAHalfSeconds) {
  Step();
  std::vector<SceneNode> pieces = helmet->Pieces();
  // The full 100 in one blow breaks the helmet without any bullet flight, so the time below counts
  // from the break.
  helmet->TakeDamage(100);
  // 2.95 s is just short of the earliest removal at 3 s; the further 0.6 s makes 3.55 s, just past
  // the latest at 3.5 s.
  Simulate(2.95f);
  for (const SceneNode& p : pieces) EXPECT_TRUE(p);
  Simulate(0.6f);
  for (const SceneNode& p : pieces) EXPECT_FALSE(p);
}

TEST_F(ArmourTest, BulletPlaysTheArmoursEffectWhereItStrikes) {
  BulletHitFX* spark = HitEffect("Spark");
  helmet->SetDamageFX(spark);
  Step();
  Shoot();
  ASSERT_EQ(shellNode->ChildCount(), 3u) << "mesh, pieces and the effect";
  // The effect is the newest child and so the last. It sits 0.01 in front of the shell's face,
  // which is at 4.7 - 0.1/2 = 4.65.
  EXPECT_NEAR(shellNode->Children().back()->Position().z, 4.65f - 0.01f, 1e-3f);
}

}  // namespace
