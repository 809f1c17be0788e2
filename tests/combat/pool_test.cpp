// The object pool: first in, first out; a fresh clone for an empty pool that
// is never handed out twice while in use; warnings for unknown tags.
#include "combat/combat_fixture.h"
#include "combat/object_pooler.h"

namespace {

// Puts a small pool of "Spark" clones through spawns and releases, checking which node comes out
// and how many idle ones are left. MakePooler builds the pooler and Spawn draws from it by tag.
// The later tests turn to the class-wide Instance: which pooler holds it when a second one
// appears, and how it empties when its engine goes or the services are reset.
class PoolTest : public CombatTest {
 protected:
  ObjectPooler* MakePooler(int size) {
    Node* n = Make("Pooler");
    n->SetActive(false);  // authored first, created on activation
    auto* p = n->AddComponent<ObjectPooler>();
    ObjectPooler::Pool pool(SceneNode(Template("Spark")), size);
    pool.tag = "spark";
    p->poolList.push_back(pool);
    // The pool list must be filled before this line: the clones are made during activation, and
    // tests count them straight away without a Step.
    n->SetActive(true);
    return p;
  }
  SceneNode Spawn(ObjectPooler* p, Vec3 at = Vec3(0)) { return p->SpawnFromPool("spark", at, Quat(1, 0, 0, 0)); }
};

TEST_F(PoolTest, HandsOutIdleClonesInOrderThenFreshOnesThatAreNeverShared) {
  ObjectPooler* p = MakePooler(3);
  ASSERT_EQ(p->FindPool("spark")->Count(), 3u);
  std::vector<Node*> made;
  engine().ForEachLoadedNode([&](Node& n) {
    if (n.name == "Spark") made.push_back(&n);
  });
  ASSERT_EQ(made.size(), 3u);
  for (Node* n : made) EXPECT_FALSE(n->ActiveSelf());

  for (int i = 0; i < 3; ++i) {
    SceneNode got = Spawn(p, {float(i), 0, 0});
    EXPECT_EQ(got.get(), made[i]) << "made order";
    EXPECT_TRUE(got->ActiveSelf());
    EXPECT_EQ(got->Position(), Vec3(float(i), 0, 0));
  }
  // All three clones are out, so both calls find the queue empty. Count covers idle objects only,
  // which is why it still reads 0 afterwards.
  SceneNode fourth = Spawn(p);
  SceneNode fifth = Spawn(p);
  ASSERT_TRUE(fourth && fifth);
  EXPECT_EQ(fourth->Parent(), p->node()) << "made under the pooler";
  EXPECT_NE(fourth.get(), fifth.get()) << "an object in use is not handed out again";
  EXPECT_EQ(p->FindPool("spark")->Count(), 0u);

  p->ReleaseObject("spark", fourth);
  EXPECT_FALSE(fourth->ActiveSelf());
  EXPECT_EQ(Spawn(p).get(), fourth.get()) << "a released fresh clone joins the queue";
}

TEST_F(PoolTest, ReleasedObjectsQueueBehindTheOldestIdleOne) {
  ObjectPooler* p = MakePooler(2);
  SceneNode a = Spawn(p);
  p->ReleaseObject("spark", a);
  EXPECT_FALSE(a->ActiveSelf());
  // With two clones, the queue now holds the untouched one and then a, so b is the second clone
  // and the next spawn returns a.
  SceneNode b = Spawn(p);
  EXPECT_NE(b.get(), a.get()) << "the oldest idle object first";
  EXPECT_EQ(Spawn(p).get(), a.get());
}

TEST_F(PoolTest, UnknownTagWarnsAndDoesNothingElse) {
  ObjectPooler* p = MakePooler(1);
  EXPECT_FALSE(p->SpawnFromPool("smoke", Vec3(0), Quat(1, 0, 0, 0)));
  SceneNode idle;
  // Peeking leaves the clone queued, so the count of 1 below also shows that the refused release
  // did not add it twice.
  ASSERT_TRUE(p->FindPool("spark")->TryPeek(idle));
  p->ReleaseObject("smoke", idle);
  EXPECT_EQ(log.Count("Pool with tag smoke doesn't exist."), 2);
  EXPECT_FALSE(idle->ActiveSelf());
  EXPECT_EQ(p->FindPool("spark")->Count(), 1u);
}

TEST_F(PoolTest, ASecondPoolerRemovesItself) {
  ObjectPooler* first = MakePooler(1);
  ObjectPooler* second = MakePooler(1);
  // A handle is needed because the node is gone after the Step, when the raw pointer would dangle.
  SceneNode secondNode(second->node());
  Step();
  EXPECT_EQ(ObjectPooler::Instance.get(), first);
  EXPECT_FALSE(secondNode);
}

// The class-wide pooler is not reset between the two engines here, as a
// program that makes a second engine would not reset it either.
TEST_F(PoolTest, ThePoolerOfAGoneEngineIsAbsentAndTheNextEnginesPoolerServes) {
  MakePooler(1);
  ASSERT_TRUE(ObjectPooler::Instance);
  engine_.reset();
  EXPECT_FALSE(ObjectPooler::Instance) << "a handle into a destroyed engine reads as none";
  engine_ = std::make_unique<Engine>();
  ObjectPooler* next = MakePooler(1);
  SceneNode nextNode(next->node());
  // Gives a pooler that took itself for a duplicate the frame in which it would be removed.
  Step();
  EXPECT_TRUE(nextNode) << "not taken for a second pooler";
  EXPECT_EQ(ObjectPooler::Instance.get(), next);
}

TEST_F(PoolTest, ResettingTheServicesForgetsThePooler) {
  MakePooler(1);
  ASSERT_TRUE(ObjectPooler::Instance);
  // The engine is still alive here, so the handle empties by being cleared, not by losing its
  // target.
  ResetGameServices();
  EXPECT_FALSE(ObjectPooler::Instance);
}

}  // namespace
