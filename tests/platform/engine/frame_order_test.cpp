/*
 * Records hook calls in a shared journal and compares it with the order in which a frame should
 * run them. Probe writes a line from each of its hooks, SpySystem marks the engine's own stages,
 * and RoutineProbe shows where a waiting routine resumes. Tests build nodes, step the engine, and
 * often clear the journal after a first frame, so that creation and start lines do not mix with
 * the frame under test. With a 0.02 physics step and 0.02 s frames, one physics step falls in each
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "support/scene_test.h"

namespace {
std::vector<std::string> journal;

struct Probe : Component {
  // The default argument lets a Probe be made without a tag, as cloning does.
  explicit Probe(std::string t = "") : tag(std::move(t)) {}
  std::string tag;
  void OnCreate() override { journal.push_back(tag + ":create"); }
  void OnStart() override { journal.push_back(tag + ":start"); }
  void OnFrame() override { journal.push_back(tag + ":frame"); }
  void OnLateFrame() override { journal.push_back(tag + ":late"); }
  void OnPhysicsStep() override { journal.push_back(tag + ":physics"); }
  void OnDisable() override { journal.push_back(tag + ":disable"); }
  void OnQuit() override { journal.push_back(tag + ":quit"); }
};

STILLSHOT_COMPONENT(Probe);

/// Hooks declared on a base between Component and the registered type.
struct LateOnlyBase : Component {
  // LateOnly does not declare this hook itself, so it is called only if hooks inherited from a
  // base are found too.
  void OnLateFrame() override { journal.push_back("base:late"); }
};
struct LateOnly : LateOnlyBase {
  void OnStart() override { journal.push_back("late-only:start"); }
};
STILLSHOT_COMPONENT(LateOnly);
struct Hookless : Component {};
STILLSHOT_COMPONENT(Hookless);

struct RoutineProbe : Component {
  void OnStart() override {
    // The lambda captures nothing, and must not: it is a temporary that dies at the end of this
    // statement, while the routine lives on and would read captures from a dead object. The
    // routine runs up to its first co_await during OnStart.
    StartRoutine([]() -> Routine {
      journal.push_back("routine:first");
      for (;;) {
        co_await NextFrame{};
        journal.push_back("routine");
      }
    }());
  }
};

struct SpySystem : EngineSystem {
  void PollInput() override { journal.push_back("sys:input"); }
  void PhysicsStep(float) override { journal.push_back("sys:world"); }
  void Tweens(float, float) override { journal.push_back("sys:tweens"); }
  void Render() override { journal.push_back("sys:render"); }
};

class FrameOrder : public SceneTest {
 protected:
  // The journal is global and keeps the lines of the test before.
  void SetUp() override { journal.clear(); }
};
}  // namespace

TEST_F(FrameOrder, OneFrameRunsEveryStepInTheDocumentedOrder) {
  engine().System<SpySystem>();
  Make("a")->AddComponent<Probe>("a");
  Make("r")->AddComponent<RoutineProbe>();
  // Creation happens inside AddComponent, before any frame. RoutineProbe has no OnCreate, so it
  // adds nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create"}));
  journal.clear();
  // 0.02 s of scaled time at a 0.02 step: exactly one physics step.
  Step(1, 0.02f);
  std::vector<std::string> expected{"sys:input", "a:start", "routine:first", "a:physics", "sys:world",
                                    "a:frame",   "sys:tweens", "a:late",   "sys:render"};
  EXPECT_EQ(journal, expected);
  journal.clear();
  Step(1, 0.02f);
  // Nothing starts in the second frame, and the routine now resumes after the frame hooks and
  // before the tweens.
  expected = {"sys:input", "a:physics", "sys:world", "a:frame", "routine", "sys:tweens", "a:late", "sys:render"};
  EXPECT_EQ(journal, expected);
}

TEST_F(FrameOrder, PhysicsStepsFollowTheScaledAccumulator) {
  Make("a")->AddComponent<Probe>("a");
  auto count = [] { return std::count(journal.begin(), journal.end(), std::string("a:physics")); };
  engine().time().timeScale = 1;
  engine().time().fixedDeltaTime = 0.02f;
  journal.clear();
  Step(60);  // one second of game time
  // One second divided by a step of 0.02 s gives 50.
  EXPECT_EQ(count(), 50);
  // Slow motion: a twentieth of the time, with a step a twentieth as long.
  engine().time().timeScale = 0.05f;
  engine().time().fixedDeltaTime = 0.001f;
  journal.clear();
  Step(60);
  // One real second at a scale of 0.05 is 0.05 s of game time, and 0.05 / 0.001 is 50 again. One
  // step either way is allowed for the rounding of the sums.
  EXPECT_NEAR(count(), 50, 1);
}

TEST_F(FrameOrder, AllCreatesOfALoadRunBeforeAnyStartAndLateClonesStartNextFrame) {
  auto* a = Make("a")->AddComponent<Probe>("a");
  Make("b")->AddComponent<Probe>("b");
  Step();
  auto firstStart = std::find(journal.begin(), journal.end(), "a:start");
  auto lastCreate = std::find(journal.begin(), journal.end(), "b:create");
  EXPECT_LT(lastCreate, firstStart);
  journal.clear();
  // A clone made during a frame is created at once and starts before its first frame.
  Node* copy = engine().Instantiate(a->node());
  // Probe declares no fields, so the clone did not receive the tag "a". It is named before the
  // step so that its start and frame lines can be found.
  copy->GetComponent<Probe>()->tag = "c";
  Step();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "c:start"), journal.end());
  EXPECT_LT(std::find(journal.begin(), journal.end(), "c:start"), std::find(journal.begin(), journal.end(), "c:frame"));
}

TEST_F(FrameOrder, InactiveAtLoadCreatesWhenFirstShownAndDisabledGetsNoFrames) {
  Node* n = Make("hidden");
  n->SetActive(false);
  auto* p = n->AddComponent<Probe>("h");
  Step(3);
  // Neither creation nor frames happen while the node is inactive, even though three frames pass.
  EXPECT_TRUE(journal.empty());
  n->SetActive(true);
  // The creation is logged inside SetActive, before another frame runs.
  EXPECT_EQ(journal.front(), "h:create");
  Step();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "h:frame"), journal.end());
  journal.clear();
  p->SetEnabled(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"h:disable"}));
  Step(2);
  EXPECT_EQ(journal.size(), 1u);
  n->SetActive(false);  // already disabled: no second OnDisable
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(FrameOrder, QuitRunsOnQuitOfEveryScript) {
  Make("a")->AddComponent<Probe>("a");
  Step();
  journal.clear();
  engine().Quit();
  ASSERT_FALSE(journal.empty());
  // Quit calls the hook before it returns, and nothing, such as a disable, comes ahead of it.
  EXPECT_EQ(journal.front(), "a:quit");
}

TEST_F(FrameOrder, EachHookRunsForTheTypesThatHaveItEvenThroughABase) {
  // The hook sets are known at compile time. LateOnly has the late bit alone: it comes from the
  // base, and the OnStart that LateOnly declares itself is not counted among these hooks.
  static_assert(TypeRegistry::HooksOf<Hookless>() == 0);
  static_assert(TypeRegistry::HooksOf<LateOnly>() == Component::kHookLateFrame);
  static_assert(TypeRegistry::HooksOf<Probe>() == Component::kEveryHook);
  Node* n = Make("n");
  n->AddComponent<Hookless>();
  n->AddComponent<LateOnly>();
  n->AddComponent<Probe>("p");
  engine().time().fixedDeltaTime = 0.02f;
  Step(1, 0.02f);
  journal.clear();
  Step(1, 0.02f);
  // Late hooks in the order the components came in.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:physics", "p:frame", "base:late", "p:late"}));
}

TEST_F(FrameOrder, HooksKeepCreationOrderWhileManyComeAndGo) {
  engine().time().fixedDeltaTime = 0.02f;
  std::vector<Probe*> probes;
  // The tag is the index in probes, which also indexes alive, so the three must grow together.
  auto add = [&](int i) { probes.push_back(Make("n")->AddComponent<Probe>(std::to_string(i))); };
  for (int i = 0; i < 40; ++i) add(i);
  Step(1, 0.02f);
  // Rounds of deaths from the front, the middle and the back, some whole
  // nodes and some lone components, with newcomers after each: enough for
  // the lists to close their holes more than once.
  std::vector<bool> alive(40, true);
  for (int round = 0; round < 6; ++round) {
    for (std::size_t i = 0; i < probes.size(); ++i) {
      // 7 * i + round is a multiple of 4 when i and round leave the same remainder by 4: round 0
      // takes 0, 4, 8 up to 36, and round 1 takes 1, 5, 9 and so on. The alive check comes first
      // because the pointers of dead probes dangle.
      if (!alive[i] || (i * 7 + round) % 4 != 0) continue;
      // Odd ones lose their whole node, even ones the component alone and at once. The choice
      // above gives all of a round the same parity, so the two ways alternate from round to round.
      if (i % 2) engine().Destroy(probes[i]->node());
      else engine().DestroyImmediate(probes[i]);
      alive[i] = false;
    }
    for (int k = 0; k < 5; ++k) {
      add(static_cast<int>(probes.size()));
      alive.push_back(true);
    }
    Step(1, 0.02f);  // the newcomers start; the deaths are ended
    journal.clear();
    Step(1, 0.02f);
    // A hook runs for all living probes before the next hook begins, and the index order is the
    // creation order.
    std::vector<std::string> expected;
    for (const char* hook : {"physics", "frame", "late"})
      for (std::size_t i = 0; i < probes.size(); ++i)
        if (alive[i]) expected.push_back(std::to_string(i) + ":" + hook);
    EXPECT_EQ(journal, expected) << "round " << round;
  }
}

TEST_F(FrameOrder, EndedFramesStayEndedWhileTheOtherHooksGoOn) {
  engine().time().fixedDeltaTime = 0.02f;
  Probe* ended = Make("ended")->AddComponent<Probe>("ended");
  Node* asleep = Make("early");
  asleep->SetActive(false);
  Probe* early = asleep->AddComponent<Probe>("early");
  early->EndFrames();  // before its creation: never listed
  Probe* other = Make("other")->AddComponent<Probe>("other");
  Step(1, 0.02f);
  ended->EndFrames();
  // Turned off and on again, and with other components coming and going
  // around it, it still gets no frame.
  ended->SetEnabled(false);
  // Enabling again is the moment when a component could be put back on the frame list by mistake.
  ended->SetEnabled(true);
  asleep->SetActive(true);
  // Removes a listed neighbour, so the lists change around the ended one.
  engine().DestroyImmediate(other);
  Make("later")->AddComponent<Probe>("later");
  Step(1, 0.02f);
  journal.clear();
  Step(1, 0.02f);
  // Only "later" has a frame line, while the two that ended their frames keep physics and late.
  EXPECT_EQ(journal, (std::vector<std::string>{"ended:physics", "early:physics", "later:physics", "later:frame",
                                               "ended:late", "early:late", "later:late"}));
}
