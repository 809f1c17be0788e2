/*
 * Clones nodes with Instantiate and compares the copy with its source, field by field and
 * reference by reference. The components declare their fields in Reflect, and what is not declared
 * there does not reach the copy. References to nodes and components inside the cloned tree must
 * lead into the copy, while those to the outside stay. The last test destroys a clone, runs a
 * frame so that it is really gone, and then clones again to see that handles to the dead objects
 * stay empty even when their memory is in use once more.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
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

// The references run both ways: root's Linker points down to gun, two levels below, and gun's
// points back up to root. Copying parents before children is therefore not enough to settle them
// all, and the cycle must come out as a cycle within the copy.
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
  // One list mixes a node of the tree with one outside it, so remapping has to be decided for each
  // element and not for the field as a whole.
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
  // The given position takes the place of the source's: root stands at x = 1 and the copy must
  // stand at x = 10.
  Node* copy = engine().Instantiate(root, Vec3(10, 0, 0), math::FromEuler({0, 90, 0}));
  EXPECT_NEAR(copy->Position().x, 10.f, 1e-5f);
  EXPECT_FALSE(copy->Find("hidden")->ActiveSelf());
  // Given a component, Instantiate clones the node it sits on and returns the copy's component of
  // that type. The Linker is added before the call, so it is part of what is cloned.
  auto* typed = engine().Instantiate(root->AddComponent<Linker>());
  ASSERT_NE(typed, nullptr);
  EXPECT_NE(typed->node(), root);
}

namespace {
enum class Temper { Calm, Angry };
STILLSHOT_ENUM(Temper, "Calm", "Angry")
struct Waypoint {
  Vec3 at{0};
  SceneNode look;
  std::vector<int> flags;
  void Reflect(Fields& f) {
    f("at", at);
    f("look", look);
    f("flags", flags);
  }
};
/// One field of every kind the declaration supports, nested lists included.
struct EveryKind : Component {
  bool armed = false;
  int count = 0;
  double exact = 0;
  std::string longName;
  Vec2 v2{0};
  Vec4 v4{0};
  Rgba tint{0, 0, 0, 0};
  Quat turn{1, 0, 0, 0};
  LayerMask mask;
  Temper temper = Temper::Calm;
  std::vector<Waypoint> route;
  std::vector<std::vector<float>> grid;
  void Reflect(Fields& f) override {
    f("armed", armed);
    f("count", count);
    f("exact", exact);
    f("longName", longName);
    f("v2", v2);
    f("v4", v4);
    f("tint", tint);
    f("turn", turn);
    f("mask", mask);
    f("temper", temper);
    f("route", route);
    f("grid", grid);
  }
};
STILLSHOT_COMPONENT(EveryKind);

/// Declares one more field while `extended` is set, which is not itself a field.
struct Shifty : Component {
  bool extended = false;
  int a = 0, b = 0;
  // Since `extended` is not passed to f, a fresh copy has it false and declares one field where
  // the source declares two.
  void Reflect(Fields& f) override {
    f("a", a);
    if (extended) f("b", b);
  }
};
STILLSHOT_COMPONENT(Shifty);
}  // namespace

TEST_F(Clone, EveryFieldKindIsCopiedExactlyAndNestedReferencesAreRemapped) {
  Node* outside = Make("outside");
  Node* root = Make("root");
  Node* eye = Make("eye", root);
  auto* s = root->AddComponent<EveryKind>();
  s->armed = true;
  s->count = -3;
  // More digits than a float can hold, so a copy that went through float would fail the exact
  // comparison below.
  s->exact = 0.1234567890123;
  // 103 characters, too long for the small buffer that common string implementations keep inside
  // the object, so the text lives in allocated memory and must be duplicated.
  s->longName = std::string(100, 'x') + "end";
  s->v2 = {1, 2};
  s->v4 = {1, 2, 3, 4};
  s->tint = {0.1f, 0.2f, 0.3f, 0.4f};
  s->turn = glm::normalize(Quat(0.3f, 0.1f, -0.7f, 0.2f));
  // Bits 0, 2 and 31 are set; the top bit would show a copy that loses the highest bit.
  s->mask = LayerMask{0x80000005u};
  s->temper = Temper::Angry;
  // The first element looks at a node inside the tree and the second at one outside, so remapping
  // is checked within a list of structs too. The second also has an empty list of its own.
  s->route = {{Vec3(1, 0, 0), SceneNode(eye), {1, 2, 3}}, {Vec3(0, 5, 0), SceneNode(outside), {}}};
  // The empty row in the middle must keep its place, or the third row would move up to the second.
  s->grid = {{1.5f}, {}, {2.5f, 3.5f}};

  Node* copy = engine().Instantiate(root);
  auto* c = copy->GetComponent<EveryKind>();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->armed);
  EXPECT_EQ(c->count, -3);
  EXPECT_EQ(c->exact, s->exact);
  EXPECT_EQ(c->longName, s->longName);
  EXPECT_EQ(c->v2, s->v2);
  EXPECT_EQ(c->v4, s->v4);
  EXPECT_EQ(c->tint.r, s->tint.r);
  EXPECT_EQ(c->tint.a, s->tint.a);
  EXPECT_EQ(c->turn, s->turn) << "a rotation is copied as it is, not through angles";
  EXPECT_EQ(c->mask, s->mask);
  EXPECT_EQ(c->temper, Temper::Angry);
  ASSERT_EQ(c->route.size(), 2u);
  EXPECT_EQ(c->route[0].at, Vec3(1, 0, 0));
  EXPECT_EQ(c->route[0].look.get(), copy->Find("eye"));
  EXPECT_EQ(c->route[0].flags, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(c->route[1].look.get(), outside);
  EXPECT_TRUE(c->route[1].flags.empty());
  EXPECT_EQ(c->grid, s->grid);
}

TEST_F(Clone, ADeclarationThatChangesShapeCopiesWhatMatchedAndWarns) {
  std::vector<std::string> warnings;
  // The sink holds a reference to the local vector. It is removed before the first ASSERT, because
  // an ASSERT that fails returns at once and would leave the sink pointing at a dead vector.
  int sink = Log::AddSink([&](LogLevel l, const std::string& text) {
    if (l == LogLevel::Warning) warnings.push_back(text);
  });
  Node* root = Make("root");
  auto* s = root->AddComponent<Shifty>();
  s->extended = true;  // the copy starts without it, so its walk is shorter
  s->a = 4;
  s->b = 9;
  Node* copy = engine().Instantiate(root);
  Log::RemoveSink(sink);
  auto* c = copy->GetComponent<Shifty>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->a, 4);
  // 9 was set on the source, but the copy never declared b, so it keeps its default.
  EXPECT_EQ(c->b, 0);
  ASSERT_EQ(warnings.size(), 1u);
  // The warning has to name the component type, so that the author of the declaration can find it.
  EXPECT_NE(warnings[0].find("Shifty"), std::string::npos);
}

TEST_F(Clone, StorageOfADestroyedCloneIsReusedAndItsHandlesStillReadNone) {
  Node* root = Make("root");
  Make("child", root)->AddComponent<Linker>()->label = "first";
  Node* first = engine().Instantiate(root);
  // Handles are taken to the node, its child and the child's component, since each of these
  // objects dies with the clone and must be noticed separately.
  SceneNode oldNode(first);
  SceneNode oldChild(first->Find("child"));
  Ref<Linker> oldLinker(first->Find("child")->GetComponent<Linker>());
  // Kept for comparing addresses alone; it must not be dereferenced once the clone is destroyed.
  Node* firstAddress = first;
  engine().Destroy(first);
  // The frame ends the destruction. Without it the old storage might not be free yet when the next
  // clones are made.
  Step();
  ASSERT_FALSE(oldNode);

  // Later clones take the freed memory: the same addresses, new objects.
  std::vector<Node*> copies;
  // Four clones of two nodes each give eight nodes that may land on the old address.
  for (int i = 0; i < 4; ++i) copies.push_back(engine().Instantiate(root));
  bool reused = false;
  for (Node* c : copies) reused = reused || c == firstAddress || c->Find("child") == firstAddress;
  EXPECT_TRUE(reused) << "a clone is built in a destroyed node's storage";
  // The address may now belong to a live node, so a handle that trusted the address alone would
  // wake up again and lead to a stranger.
  EXPECT_FALSE(oldNode);
  EXPECT_FALSE(oldChild);
  EXPECT_FALSE(oldLinker);
  EXPECT_EQ(oldNode.get(), nullptr);
  for (Node* c : copies) {
    ASSERT_EQ(c->ChildCount(), 1u) << "a reused node starts without the old one's children";
    Node* child = c->Find("child");
    ASSERT_NE(child, nullptr);
    // A component left behind by the old node would make this 2.
    ASSERT_EQ(child->Components().size(), 1u);
    EXPECT_EQ(child->GetComponent<Linker>()->label, "first");
    EXPECT_EQ(child->Parent(), c);
    EXPECT_TRUE(SceneNode(c));
  }
}
