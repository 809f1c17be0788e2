// The health model: clamping, the order of its two events, the normalised
// value and the bar that follows it.
#include <string>
#include <vector>

#include "health/enemy_health.h"
#include "health/health_fixture.h"

namespace {

// Drives the health value through its setters and through damage, and compares the stored number,
// the recorded events, the bar and the AI's kill count. Limits are set before the first Step,
// because the starting value and the first bar update come from them. Listeners are added after
// that Step when only later assignments matter, or before it when the start-up announcement itself
// is under test.
class HealthModelTest : public HealthTest {
 protected:
  HealthModelTest() {
    root = Make("Enemy");
    brain = root->AddComponent<BrainProbe>();
    health = root->AddComponent<EnemyHealth>();
    bar = AddBar(health);
  }
  /// Records the events of every assignment from now on.
  void Listen() {
    health->OnHealtMin += [this] { events.push_back("min"); };
    health->OnHealthChanged += [this] { events.push_back("changed"); };
  }

  Node* root = nullptr;
  BrainProbe* brain = nullptr;
  EnemyHealth* health = nullptr;
  Bar bar{};
  std::vector<std::string> events;
};

TEST_F(HealthModelTest, AssignmentsClampAndRaiseTheMinimumBeforeTheChange) {
  Step();
  EXPECT_EQ(health->CurrentValue(), 100.f) << "starts full";
  Listen();
  struct Case {
    float assign, stored;
    std::vector<std::string> events;
  };
  // The cases run in order on one object, so each starts from what the last one stored: the second
  // assigns 0 at 0, and the fourth assigns 100 at 100.
  const std::vector<Case> cases = {
      {-30, 0, {"min", "changed"}},  // below the minimum
      {0, 0, {"min", "changed"}},    // already at it: raised again
      {150, 100, {"changed"}},       // above the maximum
      {100, 100, {"changed"}},       // no change still announces
      {42, 42, {"changed"}},
  };
  for (const Case& c : cases) {
    events.clear();
    health->SetCurrentValue(c.assign);
    EXPECT_EQ(health->CurrentValue(), c.stored) << c.assign;
    EXPECT_EQ(events, c.events) << c.assign;
  }
  // Two of the cases raised the minimum event, yet only the first reached the AI.
  EXPECT_EQ(brain->kills, 1) << "death reacts once however often the minimum is announced";
}

TEST_F(HealthModelTest, NormalisedValueDrivesTheBarAndItsGradient) {
  health->minHealth = 20;
  health->maxHealth = 120;
  health->startHealth = 120;
  Step();
  EXPECT_EQ(bar.slider->Value(), 1.f);
  // The range is 100 wide and starts at 20, so 70 gives (70 - 20) / 100 = 0.5. Dropping 25 to 45
  // gives 0.25.
  health->SetHealth(70);
  EXPECT_FLOAT_EQ(health->NormalizeValue(), 0.5f);
  EXPECT_FLOAT_EQ(bar.slider->Value(), 0.5f);
  EXPECT_EQ(bar.fill->color, health->gradient.Evaluate(0.5f));
  // Rules out a fill that kept its full-health colour.
  EXPECT_NE(bar.fill->color, health->gradient.Evaluate(1.f));
  health->ChangeHealth(-25);
  EXPECT_FLOAT_EQ(health->CurrentValue(), 45.f);
  EXPECT_FLOAT_EQ(bar.slider->Value(), 0.25f);
}

TEST_F(HealthModelTest, EqualBoundsShowAnEmptyBar) {
  // The range has zero width, so the normalised value cannot come from a division and has to be 0.
  health->minHealth = health->maxHealth = health->startHealth = 50;
  // Subscribed before the first Step to catch the event raised by the starting value.
  health->OnHealtMin += [this] { events.push_back("min"); };
  Step();
  EXPECT_EQ(health->NormalizeValue(), 0.f);
  EXPECT_EQ(bar.slider->Value(), 0.f);
  EXPECT_EQ(events.size(), 1u) << "a value at the minimum is the minimum";
}

TEST_F(HealthModelTest, DamageLandingExactlyOnTheMinimumKillsAndZeroDamageOnlyAnnounces) {
  Step();
  Listen();
  health->TakeDamage(0);
  EXPECT_EQ(events, (std::vector<std::string>{"changed"}));
  EXPECT_EQ(health->CurrentValue(), 100.f);
  health->TakeDamage(100);
  EXPECT_TRUE(health->IsDead());
  EXPECT_EQ(brain->kills, 1);
  events.clear();
  health->TakeDamage(100);
  EXPECT_TRUE(events.empty()) << "a dead object takes no damage";
  // Assigning directly passes by the refusal in TakeDamage, so the events are raised again, but
  // the kill count stays at 1.
  health->SetCurrentValue(0);
  EXPECT_EQ(events, (std::vector<std::string>{"min", "changed"}));
  EXPECT_EQ(brain->kills, 1);
}

}  // namespace
