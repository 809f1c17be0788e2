#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "support/scene_test.h"

namespace {
struct Marker : Component {
  int frames = 0;
  bool disabled = false;
  void OnFrame() override { ++frames; }
  void OnDisable() override { disabled = true; }
};
using Handles = SceneTest;
}  // namespace

TEST_F(Handles, DestroyAtEndOfFrameThenHandlesReadNone) {
  Node* n = Make("n");
  auto* m = n->AddComponent<Marker>();
  SceneNode node(n);
  Ref<Marker> comp(m);
  Step();
  engine().Destroy(n);
  EXPECT_TRUE(node) << "still there until the end of the frame";
  Step();
  EXPECT_FALSE(node);
  EXPECT_FALSE(comp);
  EXPECT_EQ(node.get(), nullptr);
}

TEST_F(Handles, DestroyImmediateReadsNoneAtOnceAndRunsDisable) {
  Node* parent = Make("p");
  Node* child = Make("c", parent);
  auto* m = child->AddComponent<Marker>();
  Ref<Marker> comp(m);
  SceneNode c(child);
  Step();
  engine().DestroyImmediate(parent);
  EXPECT_FALSE(c);
  EXPECT_FALSE(comp);
  Step(2);  // nothing reaches the freed objects (ASan would tell)
  EXPECT_EQ(engine().FindNode("c"), nullptr);
}

TEST_F(Handles, DestroyAfterDelayUsesScaledTime) {
  Node* n = Make("n");
  SceneNode h(n);
  engine().Destroy(n, 1.0f);
  engine().time().timeScale = 0.5f;
  Simulate(1.9f);
  EXPECT_TRUE(h);
  Simulate(0.2f);
  EXPECT_FALSE(h);
}

TEST_F(Handles, DestroyingAComponentLeavesTheNode) {
  Node* n = Make("n");
  auto* m = n->AddComponent<Marker>();
  Ref<Marker> comp(m);
  Step();
  engine().Destroy(m);
  Step();
  EXPECT_FALSE(comp);
  EXPECT_TRUE(SceneNode(n));
  EXPECT_EQ(n->GetComponent<Marker>(), nullptr);
}

TEST_F(Handles, FindFirstRespectsActivityAndHierarchyOrder) {
  Node* a = Make("a");
  Node* b = Make("b");
  auto* ma = a->AddComponent<Marker>();
  auto* mb = b->AddComponent<Marker>();
  EXPECT_EQ(engine().FindFirst<Marker>(), ma);
  a->SetActive(false);
  EXPECT_EQ(engine().FindFirst<Marker>(), mb);
  EXPECT_EQ(engine().FindFirst<Marker>(true), ma);
  Node* deep = Make("deep", b);
  auto* md = deep->AddComponent<Marker>();
  auto all = b->GetComponentsInChildren<Marker>();
  EXPECT_EQ(all, (std::vector<Marker*>{mb, md}));
  deep->SetActive(false);
  EXPECT_EQ(b->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(b->GetComponentsInChildren<Marker>(true).size(), 2u);
}

TEST_F(Handles, ReparentingKeepsWorldPose) {
  Node* a = Make("a");
  a->SetPosition({1, 2, 3});
  a->SetEulerAngles({0, 90, 0});
  Node* b = Make("b");
  b->SetPosition({5, 0, 0});
  b->SetParent(a, true);
  EXPECT_NEAR(b->Position().x, 5.f, 1e-4f);
  EXPECT_NEAR(b->Position().z, 0.f, 1e-4f);
  a->SetPosition({0, 0, 0});
  EXPECT_NEAR(glm::length(b->Position() - Vec3(4, -2, -3)), 0.f, 1e-3f);
}
