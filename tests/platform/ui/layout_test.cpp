/*
 * Checks where interface rectangles end up on a 1080 x 1920 screen, given anchors, pivot, size,
 * scale, rotation and moves made through the node itself. The tests build a canvas, hang
 * rectangles under it and read the computed geometry through `UiGeometryOf`. Geometry is read
 * straight after a change, while tests that read a node's `Position()` call `Step` first so that
 * the layout can take the change in.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace {

class LayoutTest : public UiTest {
 protected:
  // Screen-space bounds of a node's rectangle (min corner, max corner).
  static std::pair<Vec2, Vec2> Bounds(Node* n) {
    auto g = UiGeometryOf(n);
    EXPECT_TRUE(g);
    Vec3 c[4];
    // The rectangle may be turned, so the bounds are taken over all four corners.
    g->Corners(c);
    Vec2 lo(1e9f), hi(-1e9f);
    for (auto& p : c) {
      lo = glm::min(lo, Vec2(p));
      hi = glm::max(hi, Vec2(p));
    }
    return {lo, hi};
  }
};

void ExpectNear(Vec2 a, Vec2 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST_F(LayoutTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
  // A 400 x 200 parent centred on the screen: it spans x 340..740, y 860..1060.
  struct Case {
    const char* name;
    // Position and size are relative to the anchors. In the bottom-left case the parent's corner
    // (340, 860) plus (10, 20) gives (350, 880). With the anchors apart, size is added to their
    // span: 400 - 40 leaves 360 px, x 360 to 720.
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Vec2 lo, hi;
  } cases[] = {
      {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935}, {590, 985}},
      {"bottom-left corner, pivot at its own corner",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {100, 50},
       {350, 880},
       {450, 930}},
      {"top-right corner, pivot at its own corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {100, 50},
       {630, 1000},
       {730, 1050}},
      {"full stretch with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {360, 870}, {720, 1050}},
      {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}, {340, 1000}, {740, 1060}},
      {"left half", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {340, 860}, {540, 1060}},
  };
  Node* c = MakeCanvas();
  Node* parent = MakeRect("parent", c, {0, 0}, {400, 200});
  for (auto& k : cases) {
    Node* n = Make(k.name, parent);
    auto* r = n->AddComponent<UiRect>();
    r->anchorMin = k.anchorMin;
    r->anchorMax = k.anchorMax;
    r->pivot = k.pivot;
    r->sizeDelta = k.size;
    r->SetAnchoredPosition(k.pos);
    auto [lo, hi] = Bounds(n);
    ExpectNear(lo, k.lo, k.name);
    ExpectNear(hi, k.hi, k.name);
  }
}

TEST_F(LayoutTest, ScaleAndRotationTurnAboutThePivot) {
  Node* c = MakeCanvas();
  Node* n = MakeRect("n", c, {0, 0}, {200, 100});
  n->GetComponent<UiRect>()->pivot = {0, 0};  // pivot at the bottom-left corner, on the screen centre
  // The pivot stays at (540, 960), so the 200 x 100 rectangle grows to 400 x 200 up and to the
  // right.
  n->SetLocalScale({2, 2, 1});
  auto [lo, hi] = Bounds(n);
  ExpectNear(lo, {540, 960}, "scaled away from the pivot");
  ExpectNear(hi, {940, 1160}, "scaled away from the pivot");
  n->SetLocalScale({1, 1, 1});
  n->SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: the rectangle now points up
  std::tie(lo, hi) = Bounds(n);
  // The width now runs 200 upward and the height 100 to the left, from the same pivot.
  ExpectNear(lo, {440, 960}, "turned about the pivot");
  ExpectNear(hi, {540, 1160}, "turned about the pivot");
}

TEST_F(LayoutTest, NodePositionsReadInScreenPixelsAndMovesAreKept) {
  Node* canvas = MakeCanvas();
  Node* panel = MakeRect("panel", canvas, {0, 0}, {600, 600});
  Node* n = MakeRect("hand", panel, {100, 50}, {80, 80});
  Step();
  // The panel's centre (540, 960) plus the offset (100, 50).
  ExpectNear(Vec2(n->Position()), {640, 1010}, "world position is the pivot's screen point");

  // A script puts the node under the finger.
  n->SetPosition({200, 300, 0});
  Step();
  ExpectNear(Vec2(n->Position()), {200, 300}, "the layout adopts the move");
  // Measured from the centre anchor: 200 - 540 and 300 - 960.
  ExpectNear(n->GetComponent<UiRect>()->AnchoredPosition(), {-340, -660}, "anchored position follows");
  ExpectNear(UiGeometryOf(n)->Centre(), {200, 300}, "drawn where it was put");

  // A tween on the local y, as floating texts do.
  n->SetLocalPosition({n->LocalPosition().x, 0, 0});
  Step();
  ExpectNear(Vec2(n->Position()), {200, 960}, "local y is relative to the parent's pivot");

  // The anchored position, not the old local position, survives a resize of
  // an anchored parent edge.
  n->GetComponent<UiRect>()->anchorMin = n->GetComponent<UiRect>()->anchorMax = {0, 0};
  n->GetComponent<UiRect>()->SetAnchoredPosition({40, 40});
  panel->GetComponent<UiRect>()->sizeDelta = {800, 800};
  Step();
  // At 800 px the panel's corner is (540 - 400, 960 - 400) = (140, 560); 40 more each way gives
  // (180, 600).
  ExpectNear(Vec2(n->Position()), {180, 600}, "40 px in from the grown panel's corner");

  // A moved canvas node is put back: the interface always fills the screen.
  canvas->SetPosition({0, 0, 0});
  Step();
  ExpectNear(Vec2(canvas->Position()), {540, 960}, "the canvas stays on the screen");
}

TEST_F(LayoutTest, ClonesKeepWhereTheirSourceWasMoved) {
  Node* c = MakeCanvas();
  Node* n = MakeRect("text", c, {0, 0}, {100, 100});
  Step();
  n->SetPosition({100, 200, 0});
  // Cloned before a `Step` has let the layout take in the move, so the clone must carry the
  // pending move and not the old anchored position.
  Node* copy = engine().Instantiate(n, c);
  Step();
  ExpectNear(Vec2(copy->Position()), {100, 200}, "clone at the source's place");
}

TEST_F(LayoutTest, SliderValueStretchesTheFillAndIsClamped) {
  Node* c = MakeCanvas();
  Node* bar = MakeRect("bar", c, {0, 0}, {400, 40});
  Node* fill = Make("fill", bar);
  auto* fr = fill->AddComponent<UiRect>();
  fr->anchorMin = {0, 0};
  fr->anchorMax = {1, 1};
  fr->sizeDelta = {0, 0};
  fill->AddComponent<Image>();
  auto* s = bar->AddComponent<Slider>();
  s->fillRect = SceneNode(fill);

  struct Case {
    // `right` is 340 + 400 * `shown`: 0.7 gives 620, while 1.2 and -1 are held at 1 and 0.
    float value, shown, right;
  } cases[] = {{0.5f, 0.5f, 540}, {0.25f, 0.25f, 440}, {1.2f, 1, 740}, {-1, 0, 340}, {0.7f, 0.7f, 620}};
  for (auto& k : cases) {
    s->SetValue(k.value);
    EXPECT_FLOAT_EQ(s->Value(), k.shown) << k.value;
    auto [lo, hi] = Bounds(fill);
    EXPECT_NEAR(lo.x, 340, 1e-3) << k.value;
    EXPECT_NEAR(hi.x, k.right, 1e-3) << k.value;
    EXPECT_NEAR(hi.y - lo.y, 40, 1e-3) << k.value;
  }

  s->direction = SliderDirection::RightToLeft;
  // The fill now keeps its right edge at 740 and takes 0.25 * 400 = 100 px to the left of it.
  s->SetValue(0.25f);
  auto [lo, hi] = Bounds(fill);
  EXPECT_NEAR(lo.x, 640, 1e-3);
  EXPECT_NEAR(hi.x, 740, 1e-3);
}

}  // namespace
