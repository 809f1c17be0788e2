// The clock pickup's bob and spin.
#include "control/time_upgrade.h"

#include <gtest/gtest.h>

#include <cmath>

#include "control/control_fixture.h"

namespace {

class TimeUpgradeTest : public ControlTest {
 protected:
  void SetUp() override {
    Node* pickup = Make("TimePickup");
    clock = Make("Clock", pickup);
    // The bob is measured from this height, so the tests expect 1 at the bottom and 1.25 at the
    // top.
    clock->SetPosition({0, 1, 0});
    auto* t = pickup->AddComponent<TimeUpgrade>();
    t->clock = SceneNode(clock);
    upgrade = t;
  }
  float Height() { return clock->Position().y; }
  float Yaw() { return clock->LocalEulerAngles().y; }
  Node* clock = nullptr;
  TimeUpgrade* upgrade = nullptr;
};

// The Simulate calls add up: the checks fall at 0.25, 2.5, 5, 10 and 15 s. The last one shows the
// bob starting a second round.
TEST_F(TimeUpgradeTest, ItBobsAQuarterUnitInFiveSecondsAndTurnsOnceASecond) {
  Simulate(0.25f);
  EXPECT_NEAR(Yaw(), 90, 1) << "a quarter of a turn in a quarter second";
  Simulate(2.25f);
  EXPECT_NEAR(Height(), 1.125f, 0.01f) << "halfway up at 2.5 s (eased in and out)";
  Simulate(2.5f);
  EXPECT_NEAR(Height(), 1.25f, 1e-3f) << "the top at 5 s";
  Simulate(5);
  EXPECT_NEAR(Height(), 1.f, 1e-3f) << "and back down at 10 s";
  Simulate(5);
  EXPECT_NEAR(Height(), 1.25f, 1e-3f) << "for ever";
}

TEST_F(TimeUpgradeTest, InSlowMotionItIsTwentyTimesSlower) {
  time().timeScale = 0.05f;
  Simulate(5);  // a quarter second of game time
  EXPECT_NEAR(Yaw(), 90, 1);
}

TEST_F(TimeUpgradeTest, KillTweenStopsItWhereItStands) {
  // Stops partway through both motions, with the clock still rising and just past its first full
  // turn.
  Simulate(1.1f);
  upgrade->KillTween();
  float h = Height(), yaw = Yaw();
  EXPECT_GT(h, 1.f);
  Simulate(2);
  // Exact equality, because a stopped tween must not write the position at all.
  EXPECT_EQ(Height(), h);
  EXPECT_EQ(Yaw(), yaw);
}

}  // namespace
