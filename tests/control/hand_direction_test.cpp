// The gun hand held toward the aim target.
#include "control/hand_direction.h"

#include <gtest/gtest.h>

#include "control/control_fixture.h"

namespace {

// Moves a holder and a target from case to case and checks where a single frame puts the hand.
class HandDirectionTest : public ControlTest {};

TEST_F(HandDirectionTest, TheHandSitsAtItsDistanceTowardTheTargetOrOnTheHolder) {
  Node* holder = Make("Shoulder");
  Node* target = Make("AimTarget");
  Node* hand = Make("Hand");
  auto* h = hand->AddComponent<HandDirection>();
  h->holder = SceneNode(holder);
  h->target = SceneNode(target);
  struct Case {
    const char* what;
    Vec3 holderAt, targetAt;
    float distance;
    Vec3 hand;
  } cases[] = {
      {"toward the target", {0, 1.5f, 0}, {0, 1.5f, 10}, 0.4f, {0, 1.5f, 0.4f}},
      {"diagonal", {1, 1, 1}, {4, 5, 1}, 0.5f, {1.3f, 1.4f, 1}},
      {"a longer arm during a kick", {0, 0, 0}, {0, 0, -3}, 0.6f, {0, 0, -0.6f}},
      {"target on the holder: on the holder", {2, 2, 2}, {2, 2, 2}, 0.4f, {2, 2, 2}},
  };
  // One hand serves all the cases, so each starts where the last one left it. In the diagonal case
  // the offset (3, 4, 0) has length 5; half a unit along it is (0.3, 0.4, 0), giving (1.3, 1.4,
  // 1).
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    holder->SetPosition(c.holderAt);
    target->SetPosition(c.targetAt);
    h->distance = c.distance;
    Step();
    Vec3 p = hand->Position();
    EXPECT_NEAR(p.x, c.hand.x, 1e-5f);
    EXPECT_NEAR(p.y, c.hand.y, 1e-5f);
    EXPECT_NEAR(p.z, c.hand.z, 1e-5f);
  }
}

}  // namespace
