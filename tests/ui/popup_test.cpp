/*
 * Checks the headshot popup and the reaction text by stepping frames and reading back alpha,
 * position and lifetime. Nodes are built in code on the fixture's canvas, and sixty steps make one
 * real second. The game clock runs slowed throughout, so an animation driven by scaled time would
 * miss the expected frames.
 */
#include <gtest/gtest.h>

#include "platform/tween/tweens.h"
#include "ui/head_shot.h"
#include "ui/reaction_text.h"
#include "ui_code_fixture.h"

// Both run on real time: the game is slowed to a twentieth throughout.
class PopupTest : public UiCodeTest {
 protected:
  // At 0.05 a one-second hold on game time would last 20 real seconds, or 1200 steps.
  PopupTest() { engine().time().timeScale = 0.05f; }
};

TEST_F(PopupTest, HeadshotHoldsOneSecondFadesInOneAndAHalfThenGoes) {
  Node* popup = Rect("HeadShot", nullptr);
  // Kept inactive until text and icon are set, so the script never runs active without them.
  popup->SetActive(false);
  auto* hs = popup->AddComponent<HeadShot>();
  hs->text = AddText(Rect("text", popup), Rgba(1, 1, 0, 1));
  hs->icon = AddImage(Rect("icon", popup));
  popup->SetActive(true);
  // Tells whether the node still exists; the raw text and icon pointers must not be read once it
  // is gone.
  SceneNode alive(popup);
  Text* text = hs->text.get();
  Image* icon = hs->icon.get();

  Step(60);  // the first frame, then just under a second more
  EXPECT_EQ(text->color.a, 1.f);
  EXPECT_EQ(icon->color.a, 1.f);
  Step(45);  // 1.75 s
  EXPECT_GT(text->color.a, 0.f);
  EXPECT_LT(text->color.a, 1.f);
  EXPECT_FLOAT_EQ(icon->color.a, text->color.a);
  // 60 + 45 + 44 = 149 steps, about 2.48 s; three more reach 2.53 s.
  Step(44);  // just before 2.5 s
  EXPECT_GT(icon->color.a, 0.f);
  ASSERT_TRUE(alive);
  EXPECT_EQ(text->color.r, 1.f) << "only the alpha fades";
  Step(3);
  EXPECT_FALSE(alive) << "gone right after 2.5 s";
}

class ReactionTextTest : public PopupTest {
 protected:
  ReactionText& MakeText() {
    Node* n = Rect("ReactionText", nullptr, {0, -200}, {600, 100});
    auto* rt = n->AddComponent<ReactionText>();
    rt->textMesh = AddText(n, Rgba(1, 1, 1, 1));
    rt->textMesh->text = "Template";
    rt->fadeAmount = 0.25f;
    // From the start at -200 an offset would end at 100, so ending at 300 proves the target
    // absolute.
    rt->moveAmount = 300;
    Step();
    return *rt;
  }
};

TEST_F(ReactionTextTest, FadesAndMovesInOneRealSecond) {
  ReactionText& rt = MakeText();
  Text* label = rt.textMesh.get();
  rt.Animate("Slow motion!", Rgba(1, 0, 0, 1));
  EXPECT_EQ(label->text, "Slow motion!");
  EXPECT_EQ(label->color, Rgba(1, 0, 0, 1));
  Step(30);
  EXPECT_GT(label->color.a, 0.25f);
  EXPECT_LT(label->color.a, 1.f);
  EXPECT_GT(rt.node()->LocalPosition().y, -200.f);
  EXPECT_LT(rt.node()->LocalPosition().y, 300.f);
  Step(30);
  EXPECT_FLOAT_EQ(label->color.a, 0.25f);
  EXPECT_FLOAT_EQ(rt.node()->LocalPosition().y, 300.f) << "an absolute local y";
  EXPECT_EQ(label->color.r, 1.f);
  Step(30);
  EXPECT_TRUE(rt.node()) << "nothing removes it";
  EXPECT_FLOAT_EQ(rt.node()->LocalPosition().y, 300.f) << "the layout keeps the moved place";
}

TEST_F(ReactionTextTest, WithoutTextOrColourTheTemplateStays) {
  ReactionText& rt = MakeText();
  rt.Animate();
  EXPECT_EQ(rt.textMesh->text, "Template");
  EXPECT_EQ(rt.textMesh->color, Rgba(1, 1, 1, 1));
  Step(60);
  EXPECT_FLOAT_EQ(rt.textMesh->color.a, 0.25f);
}

TEST_F(ReactionTextTest, ASecondCallRunsAlongsideTheFirst) {
  ReactionText& rt = MakeText();
  rt.Animate("one");
  Step(30);
  rt.Animate("two");
  // Each call starts two tweens, a fade and a move, and the second call does not cancel the first
  // pair.
  EXPECT_EQ(Tweens::Get().ActiveCount(), 4u);
  Step(30);
  EXPECT_EQ(Tweens::Get().ActiveCount(), 2u) << "the first pair ended on time, the second runs on";
  Step(30);
  EXPECT_EQ(Tweens::Get().ActiveCount(), 0u);
  EXPECT_EQ(rt.textMesh->text, "two");
}
