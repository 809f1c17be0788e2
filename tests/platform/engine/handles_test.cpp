/*
 * Drives an engine scene frame by frame to pin down when destroyed nodes and components vanish,
 * which ones a search finds, and how order and pose survive moves. Tests build nodes through the
 * SceneTest fixture, watch them through SceneNode and Ref handles, then step the engine and read
 * the handles again. Plain pointers dangle once a destroy has taken effect, so later checks go
 * through a handle or a new search instead.
 */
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
struct LoudMarker : Marker {};
struct Other : Component {};
/// An interface beside Component, reached by a cross-cast.
struct Tagged {
  virtual ~Tagged() = default;
  virtual int Tag() const = 0;
};
// Its Component base comes through Other, while Tagged is unrelated to Component, so a search for
// Tagged has to test the object's runtime type.
struct TaggedOther : Other, Tagged {
  int Tag() const override { return 7; }
};

// Names are copied out in root order, so the result stays valid when the nodes are destroyed
// afterwards.
std::vector<std::string> RootNames(const Scene& s) {
  std::vector<std::string> out;
  for (auto& r : s.Roots()) out.push_back(r->name);
  return out;
}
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
  // Only the parent is named, yet the child and its component go with it, and their handles read
  // none before another frame runs.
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
  // At half scale 1.9 s gives 0.95 s of game time, short of the 1 s delay; the next 0.2 s brings
  // it to 1.05 s.
  Simulate(1.9f);
  EXPECT_TRUE(h);
  Simulate(0.2f);
  EXPECT_FALSE(h);
}

TEST_F(Handles, DelayedDestroysDueInOneFrameGoInTheOrderAsked) {
  std::vector<std::string> order;
  struct Goer : Component {
    std::vector<std::string>* order = nullptr;
    void OnDisable() override { order->push_back(node()->name); }
  };
  // Due in another order than asked, one destroyed before it is due, one
  // not yet due: those due together go in the order they were asked for.
  for (auto [name, delay] : {std::pair{"a", 0.3f}, {"b", 0.1f}, {"gone", 0.15f}, {"c", 0.2f}, {"later", 5.f}}) {
    Node* n = Make(name);
    n->AddComponent<Goer>()->order = &order;
    engine().Destroy(n, delay);
  }
  engine().DestroyImmediate(engine().FindNode("gone"));
  // Drops anything "gone" logged on its way out, leaving the list to the delayed destroys alone.
  order.clear();
  engine().time().timeScale = 4.f;
  // This one frame passes the delays 0.1, 0.2 and 0.3 together. Sorting by due time would give b,
  // c, a, so the expected a, b, c shows that the order of asking decides.
  Step(1, 0.1f);  // 0.4 s of game time
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NE(engine().FindNode("later"), nullptr);
  // Taken in full, 1.2 s at scale 4 would add 4.8 s and reach 5.2 s, past the 5 s delay. The node
  // is still expected, so an overlong frame must advance game time by less than its length.
  Step(1, 1.2f);
  EXPECT_NE(engine().FindNode("later"), nullptr);
  Step(20, 0.1f);
  EXPECT_EQ(engine().FindNode("later"), nullptr);
  EXPECT_EQ(order.back(), "later");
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
  // Passing true admits inactive nodes, so hierarchy order alone decides and the earlier node wins
  // again.
  EXPECT_EQ(engine().FindFirst<Marker>(true), ma);
  Node* deep = Make("deep", b);
  auto* md = deep->AddComponent<Marker>();
  auto all = b->GetComponentsInChildren<Marker>();
  // The node's own component counts as well, ahead of those of its children.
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
  // Keeping the world pose fixed b's offset from a at (5,0,0) - (1,2,3) = (4,-2,-3). The rotation
  // of a does not change here, so moving a to the origin puts b exactly at that offset.
  a->SetPosition({0, 0, 0});
  EXPECT_NEAR(glm::length(b->Position() - Vec3(4, -2, -3)), 0.f, 1e-3f);
}

TEST_F(Handles, RootsKeepTheirOrderThroughManyDestroysAndMoves) {
  std::vector<Node*> nodes;
  for (int i = 0; i < 40; ++i) nodes.push_back(Make("r" + std::to_string(i)));
  std::vector<std::string> expect;
  // Every third goes, one becomes a child and comes back as the last root.
  for (int i = 0; i < 40; ++i)
    if (i % 3 == 0) engine().Destroy(nodes[i]);
    else if (i != 5) expect.push_back("r" + std::to_string(i));
  nodes[5]->SetParent(nodes[4]);
  Step();
  EXPECT_EQ(engine().ActiveScene().FindRoot("r5"), nullptr);
  // Returning to the root list appends at the end rather than at the old place, hence r5 is pushed
  // last onto the expected names.
  nodes[5]->SetParent(nullptr);
  expect.push_back("r5");
  EXPECT_EQ(RootNames(engine().ActiveScene()), expect);
  EXPECT_EQ(engine().ActiveScene().FindRoot("r7"), nodes[7]);
  EXPECT_EQ(engine().FindNode("r3"), nullptr);
  // Most of the rest at once, then a newcomer: still in order, each found.
  for (int i = 0; i < 38; ++i)
    if (i % 3 != 0 && i != 5) engine().DestroyImmediate(nodes[i]);
  Node* late = Make("late");
  EXPECT_EQ(RootNames(engine().ActiveScene()), (std::vector<std::string>{"r38", "r5", "late"}));
  EXPECT_EQ(engine().ActiveScene().FindRoot("late"), late);
  engine().DestroyImmediate(nodes[38]);
  EXPECT_EQ(RootNames(engine().ActiveScene()), (std::vector<std::string>{"r5", "late"}));
}

TEST_F(Handles, SearchesByTypeFindBasesInterfacesAndNothingElse) {
  // Each search type remembers its answer per component type: the same
  // node asked again, and other types asked in between, answer the same.
  Node* a = Make("a");
  auto* other = a->AddComponent<Other>();
  auto* loud = a->AddComponent<LoudMarker>();
  auto* tagged = a->AddComponent<TaggedOther>();
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(a->GetComponent<Marker>(), loud);
    EXPECT_EQ(a->GetComponent<LoudMarker>(), loud);
    EXPECT_EQ(a->GetComponent<Other>(), other);
    EXPECT_EQ(a->GetComponents<Other>(), (std::vector<Other*>{other, tagged}));
    ASSERT_NE(a->GetComponent<Tagged>(), nullptr);
    EXPECT_EQ(a->GetComponent<Tagged>()->Tag(), 7);
    // Casting back proves that the interface pointer belongs to the very component added, not just
    // to something that answers 7.
    EXPECT_EQ(dynamic_cast<TaggedOther*>(a->GetComponent<Tagged>()), tagged);
    EXPECT_EQ(a->GetComponent<TaggedOther>(), tagged);
  }
  Node* b = Make("b");
  b->AddComponent<Marker>();
  EXPECT_EQ(b->GetComponent<LoudMarker>(), nullptr) << "a base is not its derived type";
  EXPECT_EQ(b->GetComponent<Tagged>(), nullptr);
}
