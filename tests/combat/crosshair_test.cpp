// The crosshair's flash and fade on real time, and the aim toggle's look.
#include "combat/crosshair.h"

#include "combat/automatic_aim.h"
#include "combat/combat_fixture.h"
#include "combat/player_attack.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

// The fade is checked by moving the pointer, triggering the crosshair and reading the image's
// colour after measured stretches of time. The image is wired in before the constructor's Step, so
// the script has it from its first frame, and PointAt runs a frame so that the new pointer
// position is in place before a flash. The aim toggle test builds its own button and player attack
// instead.
class CrosshairTest : public CombatTest {
 protected:
  CrosshairTest() {
    Node* n = Make("Crosshair");
    crosshair = n->AddComponent<Crosshair>();
    image = n->AddComponent<Image>();
    crosshair->crosshairImage = Ref<Image>(image);
    Step();
  }
  void PointAt(Vec2 p) {
    Input::Get().Move(p);
    Step();
  }

  Crosshair* crosshair = nullptr;
  Image* image = nullptr;
};

TEST_F(CrosshairTest, EachFlashFinishesTheLastFadeAndFadesAfreshOverHalfARealSecond) {
  // On scaled time 0.2 s would count as 0.01 s and leave alpha near 0.98 instead of 0.6.
  time().timeScale = 0.05f;
  PointAt({200, 1300});
  crosshair->SetActive();
  EXPECT_EQ(image->color, Crosshair::kRed);
  Simulate(0.2f);
  float midway = image->color.a;
  EXPECT_NEAR(midway, 1.f - 0.2f / 0.5f, 0.05f) << "linear, on real time";

  PointAt({700, 1500});
  crosshair->SetActive();
  EXPECT_EQ(Vec2(crosshair->node()->Position()), Vec2(700, 1500));
  EXPECT_EQ(image->color, Crosshair::kRed) << "red again, not where the old fade was";
  // The first flash is now 0.6 s old and its fade would be over; the second is at 0.4 of 0.5 s, so
  // alpha is about 0.2.
  Simulate(0.4f);
  EXPECT_GT(image->color.a, 0.1f) << "a fresh 0.5 s, not the rest of the old one";
  Simulate(0.15f);
  EXPECT_EQ(image->color.a, 0.f);
  EXPECT_TRUE(crosshair->node()->ActiveSelf()) << "transparent, not hidden";
}

TEST_F(CrosshairTest, AimToggleSwitchesLabelColourAndMode) {
  Node* attackNode = Make("Player");
  auto* attack = attackNode->AddComponent<PlayerAttack>();
  attack->SetIsAutomatic(true);  // authored on; the toggle starts the game in manual mode
  Node* buttonNode = Make("aimButton");
  auto* face = buttonNode->AddComponent<Image>();
  auto* button = buttonNode->AddComponent<Button>();
  auto* label = Make("Label", buttonNode)->AddComponent<Text>();
  auto* toggle = buttonNode->AddComponent<AutomaticAim>();
  toggle->playerAttack = Ref<PlayerAttack>(attack);
  Step();

  struct Look {
    const char* text;
    Rgba colour;
    bool automatic;
  };
  const Look off{"Aim Off", {1, 0, 0, 1}, false}, on{"Aim On", {0, 1, 0, 1}, true};
  // The click comes after the checks, so the first pass sees the state the toggle set at its
  // start.
  for (const Look& want : {off, on, off, on}) {
    EXPECT_EQ(label->text, want.text);
    EXPECT_EQ(face->color, want.colour);
    EXPECT_EQ(attack->IsAutomatic(), want.automatic);
    button->Invoke();
  }
}

}  // namespace
