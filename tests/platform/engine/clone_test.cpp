#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "support/scene_test.h"

namespace {
struct Linker : Component {
  float speed = 1;
  std::string label;
  SceneNode target;
  Ref<Linker> peer;
  std::vector<SceneNode> points;
  void Reflect(Fields& f) override {
    f("speed", speed);
    f("label", label);
    f("target", target);
    f("peer", peer);
    f("points", points);
  }
};
STILLSHOT_COMPONENT(Linker);
using Clone = SceneTest;
}  // namespace

TEST_F(Clone, ReferencesInsideTheCopyPointIntoTheCopyOthersStay) {
  Node* outside = Make("outside");
  Node* root = Make("root");
  Node* hand = Make("hand", root);
  Node* gun = Make("gun", hand);
  auto* a = root->AddComponent<Linker>();
  auto* b = gun->AddComponent<Linker>();
  a->speed = 7;
  a->label = "boss";
  a->target = SceneNode(gun);
  a->peer = Ref<Linker>(b);
  a->points = {SceneNode(hand), SceneNode(outside)};
  b->peer = Ref<Linker>(a);

  Node* copy = engine().Instantiate(root);
  ASSERT_NE(copy, nullptr);
  auto* ca = copy->GetComponent<Linker>();
  Node* cgun = copy->Find("hand/gun");
  ASSERT_NE(cgun, nullptr);
  auto* cb = cgun->GetComponent<Linker>();
  EXPECT_EQ(ca->speed, 7);
  EXPECT_EQ(ca->label, "boss");
  EXPECT_EQ(ca->target.get(), cgun);
  EXPECT_EQ(ca->peer.get(), cb);
  EXPECT_EQ(cb->peer.get(), ca);
  EXPECT_EQ(ca->points[0].get(), copy->Find("hand"));
  EXPECT_EQ(ca->points[1].get(), outside) << "a reference outside the source stays as it was";
  // The original is untouched.
  EXPECT_EQ(a->target.get(), gun);
}

TEST_F(Clone, CopyKeepsPoseAndActivityAndCanBePlaced) {
  Node* root = Make("root");
  root->SetPosition({1, 2, 3});
  Node* hidden = Make("hidden", root);
  hidden->SetActive(false);
  Node* copy = engine().Instantiate(root, Vec3(10, 0, 0), math::FromEuler({0, 90, 0}));
  EXPECT_NEAR(copy->Position().x, 10.f, 1e-5f);
  EXPECT_FALSE(copy->Find("hidden")->ActiveSelf());
  auto* typed = engine().Instantiate(root->AddComponent<Linker>());
  ASSERT_NE(typed, nullptr);
  EXPECT_NE(typed->node(), root);
}
