// The first tutorial's hints on the shipped game scene and level, played
// with the pointer: "Drag here to walk" over the walking zone until the
// player walks, then "Tap to shoot" once the gun is in hand; both outlined.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "tutorial/tutorial_level.h"

namespace {

constexpr float kWalkZoneTop = 645;

class FirstTutorialHints : public ContentTest {
 protected:
  void SetUp() override {
    try {
      engine().LoadSceneNow(1);  // a fresh store plays the first tutorial
    } catch (const ContentError& e) {
      FAIL() << e.what();
    }
    Step(2);
  }

  struct Shown {
    std::string text;
    Vec2 centre;
    float alpha;
    Rgba outline;
  };
  /// The reaction texts on screen now.
  std::vector<Shown> Hints() {
    std::vector<Shown> out;
    Node* root = UIManager::Instance()->reactionTextRoot.get();
    for (std::size_t i = 0; root && i < root->ChildCount(); ++i) {
      Node* n = root->Child(i);
      Text* t = n ? n->GetComponent<Text>() : nullptr;
      auto g = UiGeometryOf(n);
      if (t && g && n->IsActive() && t->color.a > 0) out.push_back({t->text, g->Centre(), t->color.a, t->outlineColor});
    }
    return out;
  }
  int Count(const std::string& text) {
    int n = 0;
    for (auto& h : Hints()) n += h.text == text;
    return n;
  }
  void Tap(const std::string& name) {
    auto c = UiSystem::Get().CentreOf(name);
    ASSERT_TRUE(c) << name;
    Input::Get().Press(*c);
    Step();
    Input::Get().Release();
    Step(2);
  }
};

TEST_F(FirstTutorialHints, WalkFirstThenShootEachInItsPlaceAndReadable) {
  EXPECT_TRUE(Hints().empty()) << "nothing before play";
  Tap("tutorialLoopButton");
  ASSERT_EQ(GameManager::Instance()->gameStatus, GameManager::GameStatus::PLAY);
  auto hints = Hints();
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].text, "Drag here to walk");
  EXPECT_LT(hints[0].centre.y, kWalkZoneTop) << "over the walking zone";
  EXPECT_GT(hints[0].outline.a, 0.5f) << "a dark rim to read it on any ground";

  // Standing still, the hint comes again.
  Simulate(4.5f);
  EXPECT_GE(Count("Drag here to walk"), 1);
  EXPECT_EQ(Count("Tap to shoot"), 0);

  // Walk to the gun: the walking hint stops, and once the gun lands the
  // shooting hint shows above the walking zone.
  Input& in = Input::Get();
  in.Press({540, 300});
  Step();
  in.Move({540, 600});
  TutorialLevel* level = engine().FindFirst<TutorialLevel>();
  ASSERT_NE(level, nullptr);
  for (int i = 0; i < 600 && !level->handIsOpen; ++i) Step();
  in.Release();
  ASSERT_TRUE(level->handIsOpen) << "the player never reached the gun";
  Step(2);
  bool shoot = false;
  for (auto& h : Hints())
    if (h.text == "Tap to shoot") {
      shoot = true;
      EXPECT_GT(h.centre.y, kWalkZoneTop);
    }
  EXPECT_TRUE(shoot);
  Simulate(6);
  EXPECT_EQ(Count("Drag here to walk"), 0) << "the player has walked: no more walking hints";
  EXPECT_GE(Count("Tap to shoot"), 1) << "it comes again until the target is down";
}

}  // namespace
