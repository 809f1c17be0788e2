#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "support/scene_test.h"

namespace {
using Transforms = SceneTest;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

/// The world matrix composed from the local poses, root first.
Mat4 Composed(const Node* n) {
  Mat4 m(1);
  std::vector<const Node*> chain;
  for (; n; n = n->Parent()) chain.push_back(n);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    m = m * glm::scale(glm::translate(Mat4(1), (*it)->LocalPosition()) * glm::mat4_cast((*it)->LocalRotation()),
                       (*it)->LocalScale());
  return m;
}

struct PoseRecorder : Component {
  Vec3 seen{-1};
  void OnCreate() override { seen = node()->Child(0)->Position(); }
};
STILLSHOT_COMPONENT(PoseRecorder);

struct Heard final : TransformWatcher {
  std::vector<Node*> moves;
  bool NodeMoved(Node& n) override {
    moves.push_back(&n);
    return false;
  }
};
}  // namespace

// Poses are worked out when read: every read after any sequence of moves,
// at any depth, sees the pose the local values compose to.
TEST_F(Transforms, ReadsAfterAncestorMovesSeeTheComposedPose) {
  Node* a = Make("a");
  Node* b = Make("b", a);
  Node* c = Make("c", b);
  Node* d = Make("d", c);
  c->SetLocalPosition({0, 0, 2});
  d->SetLocalPosition({1, 0, 0});
  ExpectNear(d->Position(), {1, 0, 2});  // read: cached from here on

  a->SetLocalPosition({10, 0, 0});
  b->SetLocalEulerAngles({0, 90, 0});
  a->SetLocalScale(Vec3(2));
  // Nothing read between the moves; the deepest node is read first.
  const Mat4 want = Composed(d);
  ExpectNear(d->Position(), Vec3(want[3]));
  ExpectNear(d->TransformPoint({0, 1, 0}), Vec3(want * glm::vec4(0, 1, 0, 1)));
  ExpectNear(c->TransformPoint({1, 1, 1}), Vec3(Composed(c) * glm::vec4(1, 1, 1, 1)));
  ExpectNear(d->LossyScale(), Vec3(2));
  ExpectNear(d->Forward(), glm::normalize(Vec3(want * glm::vec4(0, 0, 1, 0))));
  ExpectNear(d->InverseTransformPoint(d->TransformPoint({3, -2, 5})), {3, -2, 5});
  for (int col = 0; col < 4; ++col) ExpectNear(Vec3(d->WorldMatrix()[col]), Vec3(want[col]));

  // Setting a world pose through a moved parent lands where asked.
  d->SetPosition({4, 5, 6});
  ExpectNear(d->Position(), {4, 5, 6});
  b->SetLocalPosition({0, 1, 0});
  ExpectNear(d->Position(), Vec3(Composed(d)[3]));
}

TEST_F(Transforms, VersionChangesWhenAndOnlyWhenTheWorldPoseMayHaveChanged) {
  Node* root = Make("root");
  Node* arm = Make("arm", root);
  Node* hand = Make("hand", arm);
  Node* other = Make("other");
  hand->SetLocalPosition({0, 1, 0});
  const auto v0 = hand->TransformVersion();
  const auto arm0 = arm->TransformVersion();
  EXPECT_EQ(hand->TransformVersion(), v0) << "reading does not change it";

  other->SetLocalPosition({5, 0, 0});
  hand->SetLocalPosition({0, 1, 0});  // the same value
  root->SetLocalRotation(root->LocalRotation());
  EXPECT_EQ(hand->TransformVersion(), v0) << "nothing above or at the hand changed";

  hand->SetLocalPosition({0, 2, 0});
  EXPECT_NE(hand->TransformVersion(), v0);
  EXPECT_EQ(arm->TransformVersion(), arm0) << "a child's move leaves its parent alone";

  const auto v1 = hand->TransformVersion();
  root->SetLocalPosition({0, 0, 1});
  EXPECT_NE(hand->TransformVersion(), v1) << "an ancestor's move reaches it";
  EXPECT_NE(arm->TransformVersion(), arm0);

  const auto v2 = hand->TransformVersion();
  hand->SetParent(other, false);
  EXPECT_NE(hand->TransformVersion(), v2) << "a new parent is a new pose";
  ExpectNear(hand->Position(), {5, 2, 0});
  EXPECT_NE(hand->TransformVersion(), other->TransformVersion()) << "versions are not shared between nodes";
}

// A subtree that changes trees never passes off a pose cached in its old
// tree, or in a tree it belonged to before that, and a move in one tree
// does not disturb what another tree has cached.
TEST_F(Transforms, CachedPosesFollowTheirNodeFromTreeToTree) {
  Node* crate = Make("crate");
  Node* lid = Make("lid", crate);
  Node* bolt = Make("bolt", lid);
  Node* truck = Make("truck");
  Node* other = Make("other");
  crate->SetLocalPosition({1, 0, 0});
  bolt->SetLocalPosition({0, 1, 0});
  ExpectNear(bolt->Position(), {1, 1, 0});  // cached while the crate is a tree of its own

  truck->SetLocalPosition({0, 0, 10});
  crate->SetParent(truck, false);
  other->SetLocalPosition({7, 7, 7});  // another tree moves in between
  ExpectNear(bolt->Position(), {1, 1, 10});
  lid->SetLocalPosition({0, 0, 1});  // stamps the truck's tree, not the crate's own
  crate->SetParent(nullptr, false);  // a tree of its own again, nothing read since the lid moved
  ExpectNear(bolt->Position(), Vec3(Composed(bolt)[3]));
  ExpectNear(bolt->Position(), {1, 1, 1});

  truck->SetLocalEulerAngles({0, 90, 0});
  Node* copy = engine().Instantiate(crate, truck);
  ExpectNear(copy->Child(0)->Child(0)->Position(), Vec3(Composed(copy->Child(0)->Child(0))[3]));
  truck->SetLocalPosition({0, 0, -3});
  ExpectNear(copy->Child(0)->Child(0)->Position(), Vec3(Composed(copy->Child(0)->Child(0))[3]));
  ExpectNear(bolt->Position(), {1, 1, 1});  // the truck's moves do not reach the crate
}

// Watchers hear of the moves of every ancestor, through reparenting, and
// stop hearing once their node is destroyed or unwatched.
TEST_F(Transforms, WatchersHearOnlyMovesThatReachTheirNode) {
  Node* root = Make("root");
  Node* left = Make("left", root);
  Node* right = Make("right", root);
  Node* leaf = Make("leaf", left);
  Heard heard;
  leaf->SetTransformWatcher(&heard);

  root->SetLocalPosition({1, 0, 0});
  left->SetLocalPosition({0, 1, 0});
  right->SetLocalPosition({0, 0, 1});  // not above the leaf
  EXPECT_EQ(heard.moves, (std::vector<Node*>{leaf})) << "heard once until the watchers catch up";
  Node::WatchersCaughtUp();
  left->SetLocalPosition({0, 2, 0});
  leaf->SetLocalPosition({1, 0, 0});
  EXPECT_EQ(heard.moves, (std::vector<Node*>{leaf, leaf})) << "and once in each round after";

  heard.moves.clear();
  Node::WatchersCaughtUp();
  left->SetParent(right);  // the leaf goes with its parent
  right->SetLocalPosition({0, 0, 2});
  EXPECT_FALSE(heard.moves.empty());
  heard.moves.clear();
  Node* elsewhere = Make("elsewhere");
  leaf->SetParent(elsewhere);
  heard.moves.clear();
  Node::WatchersCaughtUp();
  root->SetLocalPosition({2, 0, 0});
  EXPECT_TRUE(heard.moves.empty()) << "the leaf left root's subtree";
  elsewhere->SetLocalPosition({0, 3, 0});
  EXPECT_EQ(heard.moves, (std::vector<Node*>{leaf}));

  heard.moves.clear();
  Node::WatchersCaughtUp();
  engine().DestroyImmediate(leaf);
  elsewhere->SetLocalPosition({0, 4, 0});
  EXPECT_TRUE(heard.moves.empty()) << "a destroyed node is no longer below its parent";
  leaf->SetTransformWatcher(nullptr);  // as its owner does on the way out
  Step();

  // A second watcher under the same parent, unwatched again.
  Node* twig = Make("twig", elsewhere);
  twig->SetTransformWatcher(&heard);
  twig->SetTransformWatcher(nullptr);
  elsewhere->SetLocalPosition({0, 5, 0});
  EXPECT_TRUE(heard.moves.empty());

  // A watcher that joins below a node already told in this round hears its next move.
  Node* bud = Make("bud", twig);
  Heard other;
  twig->SetTransformWatcher(&other);
  elsewhere->SetLocalPosition({0, 6, 0});
  bud->SetTransformWatcher(&heard);
  elsewhere->SetLocalPosition({0, 7, 0});
  EXPECT_EQ(heard.moves, (std::vector<Node*>{bud}));
  twig->SetTransformWatcher(nullptr);
  bud->SetTransformWatcher(nullptr);
}

// What a script's OnCreate sees of a clone placed at once is its final pose.
TEST_F(Transforms, ACloneIsPlacedBeforeItsScriptsAreCreated) {
  Node* tmpl = Make("tmpl");
  Node* tip = Make("tip", tmpl);
  tip->SetLocalPosition({0, 0, 1});
  tmpl->AddComponent<PoseRecorder>();
  ExpectNear(tip->Position(), {0, 0, 1});
  Node* holder = Make("holder");
  holder->SetLocalPosition({0, 10, 0});
  Node* copy = engine().Instantiate(tmpl, {3, 0, 0}, Quat(1, 0, 0, 0), holder);
  ExpectNear(copy->GetComponent<PoseRecorder>()->seen, {3, 0, 1});
  ExpectNear(copy->Child(0)->Position(), {3, 0, 1});
}
