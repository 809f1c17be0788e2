// Input scripts: the parser's answers to awkward text (cases kept from
// fuzzing findings), and a script tapping interface nodes by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input_script.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_fixture.h"

namespace {

TEST(InputScriptParser, FindingsFromFuzzingGiveTheseResults) {
  struct Case {
    const char* input;
    const char* expect;  // "" when the script parses; else how the error starts
  } cases[] = {
      // A line blank by a vertical tab, form feed or lone carriage returns used to crash the parser.
      {"\v\n\f\n\r\r\n1 quit\n", ""},
      {"\v\n2 jump\n", "fuzz_input.txt:2: unknown verb \"jump\""},
      {"  # a comment\n\t#another\n", ""},
      // A frame past the range of a long is not a frame.
      {"99999999999999999999 quit", "fuzz_input.txt:1: expected a frame number"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.input);
    std::string error;
    try {
      ParseInputScript(c.input, "fuzz_input.txt");
    } catch (const InputScriptError& e) {
      error = e.what();
    }
    if (*c.expect == '\0')
      EXPECT_EQ(error, "");
    else
      EXPECT_EQ(error.rfind(c.expect, 0), 0u) << "file and line first: " << error;
  }
  EXPECT_EQ(ParseInputScript("\v\n5 tap 1 2\n", "s").size(), 1u) << "the line after a blank one still counts";
}

class InputScriptUi : public UiTest {
 protected:
  Button* MakeButton(const std::string& name, Node* parent, Vec2 pos, Vec2 size, std::vector<std::string>* log) {
    auto* b = MakeImage(name, parent, pos, size)->AddComponent<Button>();
    b->AddListener([log, name] { log->push_back(name); });
    return b;
  }
};

TEST_F(InputScriptUi, TapsUiNodesByName) {
  std::vector<std::string> log;
  Node* c = MakeCanvas();
  Node* menu = MakeRect("menuPanel", c, {0, 0}, {1080, 1920});
  Button* play = MakeButton("playButton", menu, {100, 300}, {400, 160}, &log);
  play->node()->SetLocalEulerAngles({0, 0, 30});  // the centre does not move with a turn
  Node* hidden = MakeRect("failPanel", c, {0, 0}, {10, 10});
  MakeButton("restartButton", hidden, {0, 0}, {10, 10}, &log);
  hidden->SetActive(false);

  auto at = UiCentreOf(engine(), "playButton");
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 640, 1e-3);
  EXPECT_NEAR(at->y, 1260, 1e-3);
  EXPECT_FALSE(UiCentreOf(engine(), "restartButton")) << "inactive nodes are not on screen";
  EXPECT_FALSE(UiCentreOf(engine(), "nothing"));

  InputScriptPlayer player(ParseInputScript("2 ui playButton\n4 ui restartButton\n", "test"));
  player.SetUiLocator([this](const std::string& n) { return UiCentreOf(engine(), n); });
  input().AddSource([&](Input& in) { player.Feed(static_cast<long>(engine().time().frameCount), in); });
  Step(6);
  EXPECT_EQ(log, std::vector<std::string>{"playButton"});
  ASSERT_EQ(player.Warnings().size(), 1u);
}

}  // namespace
