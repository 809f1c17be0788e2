// An enemy authored as a prefab file, as levels hold them: every AI field
// loads under its name, and each clone's references point into that clone.
#include "ai_fixture.h"

namespace aitest {
namespace {

class AuthoredEnemy : public AiTest {
 protected:
  AuthoredEnemy() { engine().SetContentRoot(std::filesystem::path(STILLSHOT_TEST_DIR) / "ai" / "content"); }

  Node* Spawn(Vec3 at) {
    Node* n = engine().Instantiate(engine().Template("prefabs/enemy.json"), at, Quat(1, 0, 0, 0));
    registry->AddEnemy(n->GetComponent<Enemy>());
    return n;
  }
};

TEST_F(AuthoredEnemy, ClonesLoadTheirTuningAndKeepTheirReferencesToThemselves) {
  Level({0, 0, 0});
  Node* a = Spawn({0, 0, 4.5f});  // within the authored attack range of 5
  Node* b = Spawn({0, 0, -8});    // within the authored chase range of 9
  Step(2);

  for (Node* n : {a, b}) {
    SCOPED_TRACE(n->Path());
    auto* brain = n->GetComponent<StateManager>();
    EXPECT_EQ(brain->attackRange, 5.f);
    EXPECT_EQ(brain->chaseRange, 9.f);
    EXPECT_EQ(brain->patrolRadius, 3.f);
    EXPECT_EQ(brain->defaultHead.get(), n->Find("Hips/Spine/Head/HeadIntact"));
    auto* hand = n->GetComponent<EnemyAttack>();
    ASSERT_NE(hand->CurrentWeapon(), nullptr);
    EXPECT_EQ(hand->CurrentWeapon()->node(), n->Find("Hips/Spine/RightHand/Pistol"));
    EXPECT_EQ(hand->WeaponRig(), n->GetComponent<AimRig>());
    EXPECT_EQ(n->GetComponent<MoveAI>()->Agent()->speed, brain->chaseSpeed) << "hunting at chase speed";
    EXPECT_TRUE(n->GetComponent<Outline>()->enabled());
  }
  EXPECT_EQ(a->GetComponent<StateManager>()->CurrentStateName(), std::string("attack"));
  EXPECT_EQ(b->GetComponent<StateManager>()->CurrentStateName(), std::string("chase"));

  // The kill shows the clone's own popup at the clone's own head.
  Node* head = a->Find("Hips/Spine/Head");
  auto* health = a->GetComponent<EnemyHealth>();
  health->SetIsHeadShot(true);
  health->TakeDamage(100);
  ASSERT_EQ(Popups(), 1);
  EXPECT_LT(math::Distance(engine().FindFirst<HeadShot>()->node()->Position(), head->Position()), 1e-4f);
  EXPECT_FALSE(a->Find("Hips/Spine/Head/HeadIntact")->IsActive());
  EXPECT_TRUE(b->Find("Hips/Spine/Head/HeadIntact")->IsActive());
  Step();
  EXPECT_FALSE(a->Find("Hips")->GetComponent<RigidBody>()->isKinematic());
  EXPECT_TRUE(b->Find("Hips")->GetComponent<RigidBody>()->isKinematic());
  EXPECT_EQ(registry->Enemies().size(), 1u);
}

}  // namespace
}  // namespace aitest
