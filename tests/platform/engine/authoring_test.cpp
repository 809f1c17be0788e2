// The tests' authoring helper (tests/support/author.h): fields set from a
// JSON snippet as a content file sets them, and every mistake in a snippet
// fails the test that wrote it instead of leaving a field at its default.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/registry.h"
#include "support/author.h"
#include "support/scene_test.h"

namespace {

enum class Mood { Calm, Angry };
STILLSHOT_ENUM(Mood, "Calm", "Angry")

struct Marked : Script {};

struct Tuned : Script {
  // A plain struct with a non-virtual Reflect of its own; Tuned hands it to f as one field, so its
  // fields form a nested JSON object.
  struct Aim {
    float spread = 0;
    SceneNode at;
    void Reflect(Fields& f) {
      f("spread", spread);
      f("at", at);
    }
  };
  float speed = 1;
  Mood mood = Mood::Calm;
  SceneNode target;
  Ref<Marked> marker;
  std::vector<Ref<Marked>> markers;
  Aim aim;
  void Reflect(Fields& f) override {
    f("speed", speed);
    f("mood", mood);
    f("target", target);
    f("marker", marker);
    f("markers", markers);
    f("aim", aim);
  }
};
STILLSHOT_COMPONENT(Marked);
STILLSHOT_COMPONENT(Tuned);

class Authoring : public SceneTest {
 protected:
  // These run as member initialisers, after the SceneTest base is built, so Make already has a
  // scene to work in. The order matters to nobody here, but all three must exist before the test
  // body runs.
  Tuned* tuned = Make("tuned")->AddComponent<Tuned>();
  Node* spot = Make("spot");
  Marked* marker = Make("marked")->AddComponent<Marked>();
};

TEST_F(Authoring, SetsValuesEnumsReferencesListsAndNestedFieldsByTheirNames) {
  // An "@" name is looked up in the map given as the last argument. "marker" is a key of that map
  // and not the name of a node made by the fixture, and it leads straight to the component, while
  // "marked" leads to its node.
  EXPECT_TRUE(Author(*tuned, R"({"speed": 4.5, "mood": "Angry", "target": "@spot", "marker": "@marked",
                                 "markers": ["@marker", "@marked"], "aim": {"spread": 2, "at": "@spot"}})"_json,
                     {{"spot", spot}, {"marked", marker->node()}, {"marker", marker}}));
  EXPECT_EQ(tuned->speed, 4.5f);
  EXPECT_EQ(tuned->mood, Mood::Angry);
  EXPECT_EQ(tuned->target.get(), spot);
  EXPECT_EQ(tuned->marker.get(), marker) << "a node stands for its component of the field's type";
  ASSERT_EQ(tuned->markers.size(), 2u);
  EXPECT_EQ(tuned->markers[0].get(), marker);
  EXPECT_EQ(tuned->markers[1].get(), marker);
  EXPECT_EQ(tuned->aim.spread, 2.f);
  EXPECT_EQ(tuned->aim.at.get(), spot);
}

TEST_F(Authoring, EveryMistakeFailsTheTestNamingTheField) {
  // A snippet holds a single mistake because EXPECT_NONFATAL_FAILURE wants exactly one failure
  // containing the given text. The text is the type name and then the path of fields, so "spreed"
  // inside "aim" gives Tuned/aim/spreed. In the last case "spot" is a known name, so the lookup
  // succeeds and the missing Marked component is what fails.
  struct Case {
    const char* snippet;
    const char* failure;
  } cases[] = {
      {R"({"sped": 4})", "Tuned/sped: unknown field"},
      {R"({"aim": {"spreed": 1}})", "Tuned/aim/spreed: unknown field"},
      {R"({"speed": "fast"})", "Tuned/speed: expected a number"},
      {R"({"mood": "Sleepy"})", "Tuned/mood: unknown value"},
      {R"({"target": "@nowhere"})", "Tuned/target: no object named \"nowhere\""},
      {R"({"marker": "@spot"})", "Tuned/marker: \"spot\" has no component of the field's type"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.snippet);
    Json snippet = Json::parse(c.snippet);
    EXPECT_NONFATAL_FAILURE(Author(*tuned, snippet, {{"spot", spot}}), c.failure);
  }
  // The same component goes through all the cases, so 1 is still its default from construction.
  EXPECT_EQ(tuned->speed, 1.f) << "a value of the wrong type is not set";
}

}  // namespace
