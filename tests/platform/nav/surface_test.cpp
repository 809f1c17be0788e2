// A level carries a navigation surface on its root: cloning it builds the
// mesh from its static colliders on the "Ground" layer, swapping it rebuilds.
#include "nav_fixture.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layers.h"

namespace navtest {
namespace {

class Surface : public NavTest {
 protected:
  /// A level template under an inactive holder: a floor around `centre`, a
  /// crate on the default layer and a pillar on the ground layer, and an
  /// enemy with an agent.
  Node* LevelTemplate(const std::string& name, Vec3 centre) {
    if (!holder_) {
      holder_ = Make("templates");
      holder_->SetActive(false);
    }
    Node* root = Make(name, holder_);
    root->AddComponent<NavSurface>();
    const int ground = Layers::FromName("Ground");
    auto box = [&](const char* n, int layer, Vec3 at, Vec3 size) {
      Node* b = Make(n, root);
      b->layer = layer;
      b->SetLocalPosition(at);
      b->AddComponent<BoxCollider>()->SetSize(size);
      return b;
    };
    box("Floor", ground, centre + Vec3(0, -0.5f, 0), {20, 1, 20});
    box("Crate", 0, centre + Vec3(0, 1, 0), {2, 2, 2});
    box("Pillar", ground, centre + Vec3(5, 1.5f, 5), {2, 3, 2});
    Node* enemy = Make("Enemy", root);
    enemy->SetLocalPosition(centre + Vec3(-5, 0, -5));
    enemy->AddComponent<NavAgent>();
    return root;
  }

  Node* holder_ = nullptr;
};

TEST_F(Surface, ACloneBuildsTheMeshFromItsGroundCollidersAndItsAgentsWalkOnIt) {
  Node* level = engine().Instantiate(LevelTemplate("Level1", {0, 0, 0}));
  ASSERT_TRUE(nav().HasMesh());
  // The crate is not on the ground layer: the floor under it stays walkable.
  EXPECT_TRUE(nav().FindNearestPoint({0, 0, 0}, 0.5f).found);
  // The pillar is, and is carved out.
  EXPECT_FALSE(nav().FindNearestPoint({5, 0, 5}, 1.2f).found);

  auto* agent = level->FindInSubtree("Enemy")->GetComponent<NavAgent>();
  Step();
  EXPECT_TRUE(agent->IsOnNavMesh());
  agent->SetDestination({5, 0, -5});
  EXPECT_LT(WalkUntil(agent, {5, 0, -5}, 0.1f, 6), 6.f);
}

TEST_F(Surface, SwappingTheLevelInPlaceRebuildsTheMesh) {
  Node* first = engine().Instantiate(LevelTemplate("Level1", {0, 0, 0}));
  Node* second = LevelTemplate("Level2", {100, 0, 0});
  ASSERT_TRUE(nav().FindNearestPoint({0, 0, 0}, 0.5f).found);

  // As the level manager swaps a level without a scene load.
  first->SetActive(false);
  engine().DestroyImmediate(first);
  EXPECT_FALSE(nav().HasMesh());
  Node* swapped = engine().Instantiate(second);
  EXPECT_FALSE(nav().FindNearestPoint({0, 0, 0}, 0.5f).found);
  EXPECT_TRUE(nav().FindNearestPoint({100, 0, 0}, 0.5f).found);
  Step();
  EXPECT_EQ(nav().AgentsOnMesh(), 1);
  EXPECT_TRUE(swapped->FindInSubtree("Enemy")->GetComponent<NavAgent>()->IsOnNavMesh());
}

}  // namespace
}  // namespace navtest
