/*
 * Exercises the class-wide lookup behind Service: Instance returns a component found in the scene,
 * or makes a holder node when there is none, and returns null once that class has been told to
 * quit. The cached handle and the quit flag belong to the class and outlive an engine, so the
 * fixture resets them before and after each test. Two local service classes show that the state of
 * one does not leak into the other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "support/game_services.h"
#include "support/scene_test.h"

namespace {
struct AlphaService : Service<AlphaService> {
  int value = 0;
};
struct BetaService : Service<BetaService> {};
STILLSHOT_COMPONENT(AlphaService);
STILLSHOT_COMPONENT(BetaService);

// These service classes are listed nowhere: one call resets them because
// each registered its own reset.
class SingletonTest : public SceneTest {
 protected:
  SingletonTest() { ResetGameServices(); }
  ~SingletonTest() override {
    // The base class would destroy the engine only after this body, so it is torn down here first;
    // the reset then clears whatever the teardown left in class-wide state.
    engine_.reset();
    ResetGameServices();
  }
};
}  // namespace

TEST_F(SingletonTest, FirstFoundWinsAndNothingIsLoggedOrDestroyed) {
  LogCapture log;
  auto* first = Make("one")->AddComponent<AlphaService>();
  auto* second = Make("two")->AddComponent<AlphaService>();
  EXPECT_EQ(AlphaService::Instance(), first);
  EXPECT_EQ(AlphaService::Instance(), first);
  Step();
  EXPECT_TRUE(Ref<AlphaService>(second));
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SingletonTest, MissingServiceGetsAHolderThatSurvivesLoads) {
  LogCapture log;
  AlphaService* made = AlphaService::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->node()->name, "(singleton) AlphaService");
  EXPECT_TRUE(made->node()->survivesLoads);
  engine().NewEmptyScene("next");
  auto* brought = Make("scene copy")->AddComponent<AlphaService>();
  EXPECT_EQ(AlphaService::Instance(), made) << "the holder keeps serving while it lives";
  EXPECT_NE(brought, made);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SingletonTest, AfterReloadTheNewScenesScriptIsReturned) {
  auto* old = Make("svc")->AddComponent<AlphaService>();
  EXPECT_EQ(AlphaService::Instance(), old);
  // Loading a scene drops the ordinary "svc" node, unlike a holder marked survivesLoads, so the
  // cached handle reads none and the next call searches again.
  engine().NewEmptyScene("reloaded");
  auto* fresh = Make("svc")->AddComponent<AlphaService>();
  EXPECT_EQ(AlphaService::Instance(), fresh);
}

TEST_F(SingletonTest, QuittingIsPerClassAndCreatesNothing) {
  Make("a")->AddComponent<AlphaService>();
  Step();
  // Only AlphaService receives the quit notification.
  AlphaService::Instance()->OnQuit();
  EXPECT_EQ(AlphaService::Instance(), nullptr);
  EXPECT_NE(BetaService::Instance(), nullptr);
  // The check above has already made a BetaService, so one is live when the engine quits;
  // afterwards its Instance gives null instead of a new holder.
  engine().Quit();
  EXPECT_EQ(AlphaService::Instance(), nullptr);
  EXPECT_TRUE(BetaService::ApplicationIsQuitting());
  EXPECT_EQ(BetaService::Instance(), nullptr);
}

TEST_F(SingletonTest, ConcurrentFirstAccessMakesOneHolder) {
  std::vector<std::thread> threads;
  // Sized up front so that each thread writes only its own slot and needs no lock.
  std::vector<AlphaService*> seen(8);
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = AlphaService::Instance(); });
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, seen[0]);
  int holders = 0;
  engine().ForEachLoadedNode([&](Node& n) { holders += n.name == "(singleton) AlphaService"; });
  // Equal pointers alone would not reveal a spare holder made by a thread that lost the race, so
  // the nodes are counted too.
  EXPECT_EQ(holders, 1);
}

TEST_F(SingletonTest, OneResetPutsBackEveryServiceClassEvenOnesListedNowhere) {
  Make("a")->AddComponent<AlphaService>()->OnQuit();
  Make("b")->AddComponent<BetaService>()->OnQuit();
  ASSERT_EQ(AlphaService::Instance(), nullptr);
  ASSERT_EQ(BetaService::Instance(), nullptr);
  ResetGameServices();
  EXPECT_FALSE(AlphaService::ApplicationIsQuitting());
  EXPECT_FALSE(BetaService::ApplicationIsQuitting());
  EXPECT_NE(AlphaService::Instance(), nullptr);
  EXPECT_NE(BetaService::Instance(), nullptr);
}

// Nothing is reset between the two engines: the class-wide handle still
// names the first engine's holder when that engine goes.
TEST_F(SingletonTest, AServiceCachedFromAGoneEngineReadsAbsentAndTheNextEngineGetsItsOwn) {
  AlphaService* old = AlphaService::Instance();
  ASSERT_NE(old, nullptr);
  old->value = 7;
  engine_.reset();
  // Resetting first ends the old engine before the new one is built; assigning directly would let
  // the two overlap.
  engine_ = std::make_unique<Engine>();
  AlphaService* fresh = AlphaService::Instance();
  ASSERT_NE(fresh, nullptr);
  // The value tells the services apart where addresses could not, since the allocator may reuse
  // the old one.
  EXPECT_EQ(fresh->value, 0) << "a new service, not the gone engine's";
  int holders = 0;
  bool inThisEngine = false;
  engine().ForEachLoadedNode([&](Node& n) {
    holders += n.name == "(singleton) AlphaService";
    inThisEngine = inThisEngine || &n == fresh->node();
  });
  EXPECT_EQ(holders, 1);
  EXPECT_TRUE(inThisEngine);
}
