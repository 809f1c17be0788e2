/*
 * Checks the two ways out of the loading scene: the readiness query returning true, or the bar
 * filling over about five seconds. A full bar is shown for one frame before the game scene
 * replaces it, so the tests step once more after readiness.
 */
#include <gtest/gtest.h>

#include "flow/loading_manager.h"
#include "flow_fixture.h"
#include "platform/ui/slider.h"

class LoadingTest : public FlowTest {
 protected:
  // The query is static and may hold a reference to a test's local variable, so it must not
  // outlive the test.
  ~LoadingTest() override { LoadingManager::readinessQuery = nullptr; }
  /// The bar's value; the test bar reaches 2 so that the overshoot shows.
  float Bar() {
    Node* bar = engine().ActiveScene().FindRoot("Bar");
    return bar ? bar->GetComponent<Slider>()->Value() : -1.f;
  }
};

TEST_F(LoadingTest, ReadySdkFillsTheBarOnceAndLoadsTheNextScene) {
  LoadingManager::readinessQuery = [] { return true; };
  Load(flow_test::kLoadingScene);
  // One frame's share is added to 1: 1 + (1/60)/5, about 1.0033.
  EXPECT_FLOAT_EQ(Bar(), 1 + (1 / 60.f) / 5) << "set once, just above 1";
  EXPECT_EQ(engine().ActiveSceneIndex(), flow_test::kLoadingScene);
  Step();
  EXPECT_EQ(engine().ActiveSceneIndex(), flow_test::kGameScene) << "after that one frame";
}

TEST_F(LoadingTest, WithoutTheSdkTheBarFillsOverControlTime) {
  bool ready = false;
  LoadingManager::readinessQuery = [&] { return ready; };
  Load(flow_test::kLoadingScene);
  EXPECT_NEAR(Bar(), 1 / 300.f, 1e-6f);
  // With the frame run by Load this makes 150 frames of 1/300 each, hence 0.5.
  Step(149);
  EXPECT_NEAR(Bar(), 0.5f, 1e-4f);
  Step(149);
  EXPECT_EQ(engine().ActiveSceneIndex(), flow_test::kLoadingScene);
  Step(3);
  EXPECT_EQ(engine().ActiveSceneIndex(), flow_test::kGameScene) << "about 300 frames, 5 seconds";
}

TEST_F(LoadingTest, TheSdkBecomingReadyEndsTheWait) {
  bool ready = false;
  LoadingManager::readinessQuery = [&] { return ready; };
  Load(flow_test::kLoadingScene);
  Step(30);
  ready = true;
  Step();
  EXPECT_GT(Bar(), 1.f);
  Step();
  EXPECT_EQ(engine().ActiveSceneIndex(), flow_test::kGameScene);
}

TEST_F(LoadingTest, TheRealSdkReportsReadyAndTheGameFollows) {
  // Without this wait the first frame could come before the SDK is ready, and two frames would not
  // be enough.
  Analytics::Get().WaitReady();
  Load(flow_test::kLoadingScene);
  Step();
  EXPECT_EQ(engine().ActiveSceneIndex(), flow_test::kGameScene);
}
