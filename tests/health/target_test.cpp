// Target dummies: a headshot bursts only the head pieces, a body shot every
// piece, and either wins the level.
#include "health/health_fixture.h"
#include "health/target_health.h"

namespace {

// Builds a dummy with a tagged body box and head box to shoot at, plus two groups of hidden pieces
// that take its place when it dies. ShootAt fires one bullet at a chosen height and steps until it
// stops flying, and the tests then look at which pieces gained a rigid body. The first Step comes
// before any shot, since the lists of pieces are filled by then.
class TargetTest : public HealthTest {
 protected:
  TargetTest() {
    game = Play();
    Node* root = Make("Dummy");
    root->SetPosition({0, 0, 5});
    dummy = root->AddComponent<TargetHealth>();
    bar = AddBar(dummy);
    dummy->targetMesh = Ref<MeshRenderer>(root->AddComponent<MeshRenderer>());
    BoxCollider* body = Box("Body", {0, 1, 5}, {0.6f, 1.2f, 0.4f}, root);
    body->node()->tag = kEnemyTag;
    BoxCollider* head = Box("mixamorig:Head", {0, 1.85f, 5}, {0.3f, 0.3f, 0.3f}, root);
    head->node()->tag = kEnemyTag;
    dummy->headRoot = SceneNode(Pieces("HeadPieces", root, 2, 1.85f));
    dummy->bodyRoot = SceneNode(Pieces("BodyPieces", root, 3, 1.f));
    tpl = BulletTemplate();
  }
  /// `n` hidden pieces (renderers off, small colliders) side by side, and one inactive spare.
  Node* Pieces(const std::string& name, Node* parent, int n, float y) {
    Node* group = Make(name, parent);
    // One unit behind the dummy at z 5, so a bullet coming from z 0 meets the body or head box
    // before any piece.
    group->SetPosition({0, y, 6});
    // Inclusive, so n + 1 pieces are made and the last one becomes the inactive spare.
    for (int i = 0; i <= n; ++i) {
      Node* p = Make(name + std::to_string(i), group);
      p->SetLocalPosition({0.2f * i, 0, 0});
      p->AddComponent<MeshRenderer>()->SetEnabled(false);
      // With pieces 0.2 apart, boxes 0.15 wide leave a gap of 0.05 and do not overlap.
      p->AddComponent<BoxCollider>()->SetSize(Vec3(0.15f));
      if (i == n) p->SetActive(false);
    }
    return group;
  }
  void ShootAt(float y) {
    Bullet* b = Fire(tpl, {0, y, 0}, {0, y, 5}, 100, 60);
    // Stops as soon as the bullet has landed, with 60 frames as the limit for one that misses.
    for (int i = 0; i < 60 && b->IsFlying(); ++i) Step();
  }
  // The fixture gives pieces no rigid body, so having one means the piece was burst.
  static bool Burst(const SceneNode& p) { return p->GetComponent<RigidBody>() != nullptr; }

  GameManager* game = nullptr;
  TargetHealth* dummy = nullptr;
  Bar bar{};
  Bullet* tpl = nullptr;
};

TEST_F(TargetTest, HeadShotBurstsOnlyTheHeadPiecesAndWins) {
  int won = 0;
  game->OnGameSuccessed += [&] { ++won; };
  Step();
  ASSERT_EQ(dummy->HeadParts().size(), 2u) << "inactive pieces are skipped";
  ASSERT_EQ(dummy->BodyParts().size(), 5u) << "body pieces, then the head pieces";
  ShootAt(1.85f);
  EXPECT_TRUE(dummy->IsDead());
  EXPECT_TRUE(dummy->IsHeadShot());
  EXPECT_FALSE(dummy->targetMesh->enabled());
  for (const SceneNode& p : dummy->BodyParts()) EXPECT_TRUE(p->GetComponent<MeshRenderer>()->enabled());
  for (const SceneNode& p : dummy->HeadParts()) EXPECT_TRUE(Burst(p));
  // Indices 0 to 2 are the body pieces, because the head pieces come last in the list.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(Burst(dummy->BodyParts()[i])) << "the body stays in place";
  EXPECT_EQ(won, 1);
  EXPECT_EQ(game->gameStatus, GameManager::GameStatus::SUCCESS);
  EXPECT_FALSE(bar.slider->node()->ActiveSelf());
}

TEST_F(TargetTest, BodyShotBurstsEveryPieceAndTheyGoWithinThreeAndAHalfSeconds) {
  Step();
  // Height 1 is inside the body box, which spans 0.4 to 1.6. The head box only starts at 1.7.
  ShootAt(1.f);
  EXPECT_FALSE(dummy->IsHeadShot());
  std::vector<SceneNode> parts = dummy->BodyParts();
  for (const SceneNode& p : parts) {
    EXPECT_TRUE(Burst(p));
    EXPECT_NE(p->Parent(), nullptr) << "pieces stay under their roots";
  }
  Step(2);  // at least one physics step
  EXPECT_GT(math::Length(parts[0]->GetComponent<RigidBody>()->velocity()), 1.f);
  // With the two frames before it this stays just under 3 s, when all pieces must still exist. The
  // further 0.65 s passes the 3.5 s limit.
  Simulate(2.9f);
  for (const SceneNode& p : parts) EXPECT_TRUE(p);
  Simulate(0.65f);
  for (const SceneNode& p : parts) EXPECT_FALSE(p);
}

TEST_F(TargetTest, DamageShowsTheBarAndADeadDummyIgnoresMore) {
  Step();
  dummy->TakeDamage(40);
  EXPECT_TRUE(bar.slider->node()->ActiveSelf());
  EXPECT_FLOAT_EQ(bar.slider->Value(), 0.6f);
  // 40 and 60 use up the 100 exactly, so the dummy is dead before the next hit.
  dummy->TakeDamage(60);
  EXPECT_TRUE(dummy->IsDead());
  dummy->TakeDamage(10);
  EXPECT_EQ(dummy->CurrentValue(), 0.f);
  EXPECT_FALSE(bar.slider->node()->ActiveSelf());
}

}  // namespace
