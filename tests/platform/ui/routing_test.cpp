/*
 * Builds small canvases, feeds them presses, moves and releases, and checks which elements the
 * interface reports or calls. Positions are offsets from the screen centre, which Screen turns
 * into screen points. Input takes effect only when a frame is stepped, so the tests step between
 * feeding a pointer change and reading its result. Results are gathered as strings in a log,
 * either a local vector filled by button listeners or one inside a test component, and comparing
 * the whole log checks order and absence as well as presence.
 */
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/ui/actions.h"
#include "platform/ui/button.h"
#include "ui_fixture.h"

namespace {

// A target for authored button calls.
struct Counter : Component {
  std::vector<std::string> log;
  void Bump() { log.push_back("Bump"); }
  void Add(int n) { log.push_back("Add " + std::to_string(n)); }
};
// The registrations let an authored call find the component's methods by name. A name without one,
// such as "Explode" in a later test, is reported as unresolved.
STILLSHOT_COMPONENT(Counter);
STILLSHOT_UI_ACTION(Counter, Bump);
STILLSHOT_UI_ACTION(Counter, Add);

// Records every pointer event it gets.
struct Probe : Component, UiPointerDownHandler, UiDragHandler, UiPointerUpHandler, UiClickHandler {
  std::vector<std::string> log;
  // Cuts coordinates to whole numbers so that log entries compare as plain text. It formats
  // positions and drag deltas alike, so the numbers after "drag" are a movement, not a place.
  static std::string At(const char* what, Vec2 p) {
    return std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
  }
  void OnPointerDown(const PointerEvent& e) override { log.push_back(At("down", e.position)); }
  void OnDrag(const PointerEvent& e) override { log.push_back(At("drag", e.delta)); }
  void OnPointerUp(const PointerEvent& e) override { log.push_back(At("up", e.position)); }
  void OnClick(const PointerEvent& e) override { log.push_back(At("click", e.position)); }
};

// Adds buttons to the fixture. The image gives the button its area under the pointer and the
// graphic that it tints.
class RoutingTest : public UiTest {
 protected:
  Button* MakeButton(const std::string& name, Node* parent, Vec2 pos, Vec2 size, std::vector<std::string>* log) {
    Node* n = MakeImage(name, parent, pos, size);
    auto* b = n->AddComponent<Button>();
    // The name is captured by value because the parameter is a reference that may not outlive this
    // call. The log is captured as a pointer, so the vector must still exist whenever the button
    // is clicked.
    if (log) b->AddListener([log, name] { log->push_back(name); });
    return b;
  }
};

TEST_F(RoutingTest, HitTestListsEveryTargetUnderThePointTopmostFirst) {
  Node* top = MakeCanvas("Top", 5);  // made first, drawn last by its sort order
  MakeImage("overlay", top, {0, 0}, {100, 100});
  Node* base = MakeCanvas("Base", 0);
  // Later siblings lie above earlier ones together with their children, and a child lies above its
  // parent. That gives front, child, back from the top, although child is nested deeper than
  // front.
  Node* back = MakeImage("back", base, {0, 0}, {800, 800});
  MakeImage("child", back, {10, 0}, {200, 200});
  MakeImage("front", base, {0, 0}, {300, 300});
  // Present under the point but not hittable:
  MakeImage("elsewhere", base, {300, 300}, {50, 50});
  MakeImage("notTarget", base, {0, 0}, {300, 300})->GetComponent<Image>()->raycastTarget = false;
  MakeImage("hidden", base, {0, 0}, {300, 300})->SetActive(false);
  MakeImage("disabled", base, {0, 0}, {300, 300})->GetComponent<Image>()->SetEnabled(false);
  // The text keeps its default raycastTarget and lets the point through. The label in the click
  // test has to switch it on to be hit.
  MakeRect("label", base, {0, 0}, {300, 300})->AddComponent<Text>()->text = "Hi";
  Node* world = MakeCanvas("World");
  // A canvas in World mode takes no part in these screen hits, so even an image 5000 wide stays
  // out of the lists.
  world->GetComponent<Canvas>()->renderMode = UiRenderMode::World;
  MakeImage("inWorld", world, {0, 0}, {5000, 5000});

  EXPECT_EQ(HitNames(Screen({0, 0})), (std::vector<std::string>{"overlay", "front", "child", "back"}));
  // The overlay reaches only 50 from the centre and drops out. The child is centred at 10 and 200
  // wide, so it spans -90 to 110 and still holds 100.
  EXPECT_EQ(HitNames(Screen({100, 0})), (std::vector<std::string>{"front", "child", "back"}));
  EXPECT_EQ(HitNames(Screen({390, -390})), (std::vector<std::string>{"back"}));
  EXPECT_TRUE(HitNames(Screen({500, 500})).empty());

  top->SetActive(false);
  EXPECT_EQ(HitNames(Screen({0, 0})), (std::vector<std::string>{"front", "child", "back"}));
}

TEST_F(RoutingTest, HitTestFollowsScaleAndRotationAboutThePivot) {
  Node* c = MakeCanvas();
  Node* bar = MakeImage("bar", c, {0, 0}, {400, 40});
  // The bar reaches 20 up and down, so 150 is outside. Turned by 90 degrees it reaches 200 up and
  // down but only 20 sideways, which swaps the two answers.
  EXPECT_TRUE(HitNames(Screen({0, 150})).empty());
  bar->SetLocalEulerAngles({0, 0, 90});  // now 40 wide, 400 tall
  EXPECT_EQ(HitNames(Screen({0, 150})), std::vector<std::string>{"bar"});
  EXPECT_TRUE(HitNames(Screen({150, 0})).empty());
  bar->SetLocalEulerAngles({0, 0, 0});
  bar->SetLocalScale({2, 2, 1});
  // Doubling the scale makes the half size 400 by 40 about the centre, so (390, 35) is inside and
  // (410, 0) is just outside.
  EXPECT_EQ(HitNames(Screen({390, 35})), std::vector<std::string>{"bar"});
  EXPECT_TRUE(HitNames(Screen({410, 0})).empty());
}

TEST_F(RoutingTest, ClickGoesToTheTopmostButtonAndBubblesFromItsLabel) {
  std::vector<std::string> log;
  Node* c = MakeCanvas();
  MakeButton("under", c, {0, 0}, {400, 400}, &log);
  Button* over = MakeButton("over", c, {0, 0}, {200, 200}, &log);
  Node* label = MakeRect("label", over->node(), {0, 0}, {180, 80});
  auto* t = label->AddComponent<Text>();
  t->raycastTarget = true;  // a label that catches the pointer still clicks its button

  // The first tap lands on the label, which has no click handler of its own, and the click climbs
  // to the parent button. The second is outside the 200 wide button, which ends at 100, but inside
  // the 400 wide one below.
  Tap(Screen({0, 0}));
  Tap(Screen({150, 150}));
  EXPECT_EQ(log, (std::vector<std::string>{"over", "under"}));
  EXPECT_TRUE(ui().IsPointerOverUi());
}

TEST_F(RoutingTest, ClickNeedsDownAndUpOnTheSameElement) {
  std::vector<std::string> log;
  Node* c = MakeCanvas();
  MakeButton("a", c, {-200, 0}, {200, 200}, &log);
  MakeButton("b", c, {200, 0}, {200, 200}, &log);

  // Button a spans -300 to -100 and b spans 100 to 300. Each move gets its own frame, so the
  // pointer is really seen in the new place before the release.
  input().Press(Screen({-200, 0}));
  Step();
  input().Move(Screen({200, 0}));
  Step();
  input().Release();
  Step();
  EXPECT_TRUE(log.empty()) << "pressed on a, released on b";

  input().Press(Screen({-200, 0}));
  Step();
  input().Move(Screen({0, 0}));  // off both and back
  Step();
  // Leaving the button while held does not cancel the press. What counts is the element under the
  // pointer at the release, and this need not be the exact point pressed.
  input().Move(Screen({-190, 10}));
  Step();
  input().Release();
  Step();
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(RoutingTest, NonInteractableOrInactiveButtonsIgnoreClicks) {
  std::vector<std::string> log;
  Node* c = MakeCanvas();
  Button* under = MakeButton("under", c, {0, 0}, {400, 400}, &log);
  Button* b = MakeButton("b", c, {0, 0}, {200, 200}, &log);

  b->SetInteractable(false);
  Tap(Screen({0, 0}));
  EXPECT_TRUE(log.empty()) << "a disabled button still covers what is under it";

  b->SetInteractable(true);
  Tap(Screen({0, 0}));
  EXPECT_EQ(log, std::vector<std::string>{"b"});

  b->node()->SetActive(false);
  Tap(Screen({0, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"b", "under"})) << "an inactive button is not there at all";

  // Switched off between press and release: no click.
  b->node()->SetActive(true);
  input().Press(Screen({0, 0}));
  Step();
  // Only the button component goes off; its node and image stay, so they still cover the button
  // below. That is why neither name is added to the log.
  b->SetEnabled(false);
  input().Release();
  Step();
  under->SetEnabled(false);
  Tap(Screen({0, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"b", "under"}));
}

TEST_F(RoutingTest, AuthoredCallsRunBeforeCodeListenersEachInOrder) {
  std::vector<std::string> log;
  Node* c = MakeCanvas();
  auto* counter = Make("Managers")->AddComponent<Counter>();
  Button* b = MakeButton("b", c, {0, 0}, {200, 200}, nullptr);
  // The last field is the argument as text, and "3" arrives in Add as the int 3. Bump takes
  // nothing and gets an empty string.
  b->AddPersistentCall({Ref<Component>(counter), "Add", "3"});
  b->AddPersistentCall({Ref<Component>(counter), "Bump", ""});
  // Writes down how many authored calls had already run when the listener was called. A 2 here
  // proves that both came first, which two separate logs could not show.
  b->AddListener([&] { log.push_back("first listener, after " + std::to_string(counter->log.size())); });
  b->AddListener([&] { log.push_back("second listener"); });

  Tap(Screen({0, 0}));
  EXPECT_EQ(counter->log, (std::vector<std::string>{"Add 3", "Bump"}));
  EXPECT_EQ(log, (std::vector<std::string>{"first listener, after 2", "second listener"}));
  EXPECT_TRUE(UnresolvedUiActions(engine()).empty());
}

TEST_F(RoutingTest, UnknownActionsAreReportedAndSkipped) {
  Node* c = MakeCanvas();
  auto* counter = Make("Managers")->AddComponent<Counter>();
  Button* b = MakeButton("b", c, {0, 0}, {200, 200}, nullptr);
  // One good call sits between two bad ones, so the test also shows that a failed call does not
  // stop those after it.
  b->AddPersistentCall({Ref<Component>(counter), "Explode", ""});
  b->AddPersistentCall({Ref<Component>(counter), "Bump", ""});
  b->AddPersistentCall({Ref<Component>(), "Bump", ""});

  auto problems = UnresolvedUiActions(engine());
  // Has to be an ASSERT, since the lines below index into the list. The reports keep the position
  // in the button's call list, hence onClick/0 and onClick/2 with the good call 1 left out.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("Canvas/b: onClick/0: Counter has no UI action \"Explode\""), std::string::npos)
      << problems[0];
  EXPECT_NE(problems[1].find("onClick/2: no target"), std::string::npos) << problems[1];

  // Created after the check above, so that the count covers the tap: one entry for each of the two
  // calls that could not be made.
  LogCapture logs;
  Tap(Screen({0, 0}));
  EXPECT_EQ(counter->log, std::vector<std::string>{"Bump"});
  EXPECT_EQ(logs.Entries().size(), 2u);
}

TEST_F(RoutingTest, PressedAndDisabledLooksTintWithoutTouchingTheColour) {
  Node* c = MakeCanvas();
  Button* b = MakeButton("b", c, {0, 0}, {200, 200}, nullptr);
  auto* img = b->GetComponent<Image>();
  // A colour unlike the tints, so that a state change written to color instead of tint would show
  // in the last check.
  img->color = Rgba(0, 1, 0, 1);
  input().Press(Screen({0, 0}));
  Step();
  EXPECT_EQ(img->tint, b->pressedColor);
  input().Release();
  Step();
  EXPECT_EQ(img->tint, b->normalColor);
  b->SetInteractable(false);
  // No frame is stepped here: SetInteractable has to update the tint itself.
  EXPECT_EQ(img->tint, b->disabledColor);
  input().Press(Screen({0, 0}));
  Step();
  EXPECT_EQ(img->tint, b->disabledColor) << "a disabled button does not look pressed";
  EXPECT_EQ(img->color, Rgba(0, 1, 0, 1));
}

TEST_F(RoutingTest, DragAndUpGoToThePressedElementWhereverThePointerIs) {
  Node* c = MakeCanvas();
  Node* n = MakeImage("probe", c, {0, 0}, {200, 200});
  auto* probe = n->AddComponent<Probe>();
  MakeImage("other", c, {300, 0}, {200, 200});

  input().Press(Screen({0, 0}));
  Step();
  Step();  // held still: no drag
  // The delta is the movement since the last frame, not since the press: 50,0 now, then 250,20 for
  // the move from 50 to 300. Positions add the centre, so the release at (300, 20) logs 840,980.
  // No click follows, as the pointer is then over the other image.
  input().Move(Screen({50, 0}));
  Step();
  input().Move(Screen({300, 20}));  // over another element now
  Step();
  input().Release();
  Step();
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down 540,960", "drag 50,0", "drag 250,20", "up 840,980"}));

  // Press elsewhere: nothing reaches the probe.
  probe->log.clear();
  Tap(Screen({300, 0}));
  EXPECT_TRUE(probe->log.empty());

  // A press and release fed in one frame is a whole tap, over two frames.
  input().Press(Screen({10, 10}));
  input().Release();
  Step();
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down 550,970"}));
  Step();
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down 550,970", "up 550,970", "click 550,970"}));

  // Deactivated while held: nothing more.
  probe->log.clear();
  input().Press(Screen({0, 0}));
  Step();
  // The pointer still moves and lifts after this, but an inactive node gets neither the drag nor
  // the up, so the press has no closing event. A handler cannot count on an up for each down.
  n->SetActive(false);
  input().Move(Screen({40, 0}));
  Step();
  input().Release();
  Step();
  EXPECT_EQ(probe->log, std::vector<std::string>{"down 540,960"});
}

}  // namespace

namespace {
// Reads the pointer in its per-frame hook, as the game's touch controller does.
struct ReleaseReader : Component {
  std::vector<std::string>* log = nullptr;
  // Runs during the frame, while the release is still readable. Both this and the button write to
  // the same log, which makes their order within one frame visible.
  void OnFrame() override {
    if (Input::Get().PointerReleased()) log->push_back("script saw the release");
  }
};
}  // namespace

TEST_F(RoutingTest, AClickActsAfterTheScriptsHaveReadTheRelease) {
  // A tap on a start button must not also reach the game as a shot: the
  // scripts read the release before the click starts anything.
  std::vector<std::string> log;
  Node* canvas = MakeCanvas();
  MakeButton("start", canvas, {0, 0}, {300, 150}, &log);
  Make("reader")->AddComponent<ReleaseReader>()->log = &log;
  // One frame without input lets the new nodes settle before the tap is fed.
  Step();
  Tap(Screen({0, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"script saw the release", "start"}));
}
