/*
 * Builds small button hierarchies in code and checks what the button scripts do with them.
 * MakeButton assembles the node while it is inactive, adds the script last and then activates it,
 * because the script takes its images, texts, colours and material copies at that moment. The
 * tests then grey the button, tap it through simulated input, or set the upgrade texts, and read
 * the results back from the child nodes by name.
 */
#include <gtest/gtest.h>

#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "ui/base_button.h"
#include "ui/gas_button.h"
#include "ui_code_fixture.h"

namespace {

// The smallest concrete button: a tap leaves two separate traces, the counter and the scale
// animation started by Animate, so a test can tell a missing click from a missing dip.
class CountingButton : public BaseButton {
 public:
  int clicks = 0;
  void Click() override {
    ++clicks;
    Animate();
  }
};
STILLSHOT_COMPONENT(CountingButton);

// Red and white give easily checked grey values. The third colour differs from both and is half
// transparent, so a text that was wrongly recoloured or restored is noticed.
constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kBlueish{0.2f, 0.4f, 0.9f, 0.5f};

}  // namespace

class ButtonsTest : public UiCodeTest {
 protected:
  /// A button at `pos` with its own image, a red label, a white caption, an
  /// icon, and an inactive label and image that must be left alone.
  template <class T = CountingButton>
  T& MakeButton(Vec2 pos = {0, 300}) {
    Node* n = Rect("button", nullptr, pos, {400, 150});
    n->SetActive(false);  // the script collects at creation: build first
    AddImage(n);
    n->AddComponent<Button>();
    AddText(Rect("label", n), kRed);
    AddText(Rect("caption", n), kWhite);
    AddImage(Rect("icon", n));
    Node* hiddenText = Rect("hiddenText", n);
    AddText(hiddenText, kBlueish);
    // Hidden before the script is added; a text that is active by then would be collected and
    // greyed with the rest.
    hiddenText->SetActive(false);
    Node* hiddenIcon = Rect("hiddenIcon", n);
    AddImage(hiddenIcon);
    hiddenIcon->SetActive(false);
    T* b = n->AddComponent<T>();
    // The template material is filled in while the node is still inactive, so the per-image copies
    // start with an effect amount of 0, which is the normal look.
    b->uiMaterial.name = "Grey";
    b->uiMaterial.SetFloat(kUiEffectAmount, 0);
    n->SetActive(true);
    Step();
    return *b;
  }
  static Text* TextAt(BaseButton& b, const char* name) { return b.node()->Find(name)->GetComponent<Text>(); }
  static Image* ImageAt(BaseButton& b, const char* name) { return b.node()->Find(name)->GetComponent<Image>(); }
};

TEST_F(ButtonsTest, CollectsOnlyWhatIsActiveAtCreation) {
  CountingButton& b = MakeButton();
  ASSERT_EQ(b.buttonImages.size(), 2u);
  // The order matters: the button's own image comes first and its child's second, and
  // buttonMaterials uses the same indices.
  EXPECT_EQ(b.buttonImages[0].get(), b.GetComponent<Image>());
  EXPECT_EQ(b.buttonImages[1].get(), ImageAt(b, "icon"));
  ASSERT_EQ(b.texts.size(), 2u);
  EXPECT_EQ(b.textColorTemp, (std::vector<Rgba>{kRed, kWhite}));
  ASSERT_EQ(b.buttonMaterials.size(), 2u);
  EXPECT_EQ(b.GetComponent<Image>()->material(), b.buttonMaterials[0]) << "each image draws with its own copy";
  EXPECT_NE(b.buttonMaterials[0], b.buttonMaterials[1]);
}

TEST_F(ButtonsTest, GreyLookAndBack) {
  CountingButton& b = MakeButton();
  b.SetActive(false);
  EXPECT_FALSE(b.button->Interactable());
  Rgba red = TextAt(b, "label")->color;
  // Grey is the weighted sum of the channels written to all three. Pure red (1, 0, 0) leaves just
  // the red weight, 0.299, while white gives 0.299 + 0.587 + 0.114 = 1 and looks unchanged. Alpha
  // is kept.
  EXPECT_NEAR(red.r, 0.299f, 1e-6f);
  EXPECT_NEAR(red.g, 0.299f, 1e-6f);
  EXPECT_NEAR(red.b, 0.299f, 1e-6f);
  EXPECT_EQ(red.a, 1.f);
  Rgba white = TextAt(b, "caption")->color;
  EXPECT_NEAR(white.r, 1.f, 1e-6f);
  EXPECT_NEAR(white.b, 1.f, 1e-6f);
  EXPECT_EQ(b.GetComponent<Image>()->EffectAmount(), 1.f);
  EXPECT_EQ(ImageAt(b, "icon")->EffectAmount(), 1.f);
  EXPECT_EQ(ImageAt(b, "hiddenIcon")->EffectAmount(), 0.f) << "not collected, not touched";
  EXPECT_EQ(TextAt(b, "hiddenText")->color, kBlueish);

  TextAt(b, "label")->color = kBlueish;  // someone recolours it meanwhile
  b.SetActive(true);
  EXPECT_TRUE(b.button->Interactable());
  EXPECT_EQ(TextAt(b, "label")->color, kRed) << "the colour saved at creation wins";
  EXPECT_EQ(TextAt(b, "caption")->color, kWhite);
  EXPECT_EQ(ImageAt(b, "icon")->EffectAmount(), 0.f);
}

TEST_F(ButtonsTest, GreyingOneButtonLeavesItsTwinAlone) {
  CountingButton& a = MakeButton({0, 300});
  CountingButton& b = MakeButton({0, -100});
  a.SetActive(false);
  EXPECT_EQ(a.GetComponent<Image>()->EffectAmount(), 1.f);
  EXPECT_EQ(b.GetComponent<Image>()->EffectAmount(), 0.f);
  // Had the effect been written to the shared template instead of the copies, this value would
  // have become 1.
  EXPECT_EQ(b.uiMaterial.GetFloat(kUiEffectAmount, -1), 0.f) << "the template stays as authored";
}

TEST_F(ButtonsTest, ATapDipsTheButtonAndRunsItsAction) {
  CountingButton& b = MakeButton();
  Tap(Screen({0, 300}));
  EXPECT_EQ(b.clicks, 1);
  Step(2);  // 0.05 s legs; the click ran one frame ago
  EXPECT_NEAR(b.node()->LocalScale().x, 0.9f, 0.02f);
  // Six frames after the tap, about 0.1 s, both legs are over, so the scale must be back at its
  // starting value.
  Step(4);
  EXPECT_NEAR(b.node()->LocalScale().x, 1.f, 1e-4f) << "in and out in 0.1 s";
  b.SetActive(false);
  Tap(Screen({0, 300}));
  EXPECT_EQ(b.clicks, 1) << "a grey button is deaf to taps";
}

TEST_F(ButtonsTest, UpgradeButtonTexts) {
  GasButton& g = MakeButton<GasButton>();
  g.levelText = TextAt(g, "label");
  g.costText = TextAt(g, "caption");
  // The header is added after MakeButton, so it is not among the collected texts; the test hands
  // it to the script directly.
  g.headerText = AddText(Rect("header", g.node()), kWhite);
  g.SetCost(999);
  EXPECT_EQ(g.costText->text, "999");
  g.SetCost(1500);
  EXPECT_EQ(g.costText->text, "1.5K");
  g.SetLevel(4);
  EXPECT_EQ(g.levelText->text, "LEVEL 4");
  g.SetHeader("Gas");
  EXPECT_EQ(g.headerText->text, "Gas");
  // At the maximum there is no next level to show: the level text is switched off and the cost
  // text is reused for the word.
  g.SetMax();
  EXPECT_FALSE(g.levelText->node()->ActiveSelf());
  EXPECT_EQ(g.costText->text, "MAX");
}

TEST_F(ButtonsTest, UpgradeButtonTapDipsAndAsksTheUpgradeService) {
  GasButton& g = MakeButton<GasButton>();
  Tap(Screen({0, 300}));
  Step(2);
  EXPECT_LT(g.node()->LocalScale().x, 0.95f);
  EXPECT_NE(engine().FindNode("(singleton) UpgradeManager"), nullptr)
      << "the scene has no upgrade service, so asking for one made its holder";
}
