/*
 * Finds where an interface node's rectangle lies by climbing to its root canvas and laying out
 * each UiRect on the way back down. UiGeometryOf recurses through the parents, CanvasGeometry
 * gives the root frame and UiChildGeometry adds one level. Asking for a geometry therefore has a
 * side effect: Layout may move the nodes along that path. UiRect remembers the position it last
 * wrote, so a move made directly on the node is recognised and kept as a new anchored position.
 */
#include "platform/ui/rect.h"

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_list.h"

STILLSHOT_COMPONENT(UiRect);

void UiGeometry::Corners(Vec3 out[4]) const {
  out[0] = ToSpace({min.x, min.y});
  out[1] = ToSpace({max.x, min.y});
  out[2] = ToSpace({max.x, max.y});
  out[3] = ToSpace({min.x, max.y});
}

std::optional<Vec2> UiGeometry::ToLocal(Vec2 p) const {
  // Only the x, y part matters: UI frames are flat in their canvas.
  float a = toSpace[0][0], b = toSpace[1][0], c = toSpace[0][1], d = toSpace[1][1];
  float det = a * d - b * c;
  // A frame scaled to zero along an axis cannot be inverted; Contains then reports a miss.
  if (std::abs(det) < 1e-12f) return std::nullopt;
  Vec2 q = p - Vec2(toSpace[3][0], toSpace[3][1]);
  return Vec2((d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det);
}

bool UiGeometry::Contains(Vec2 p) const {
  auto local = ToLocal(p);
  if (!local) return false;
  // A little slack so that points on a shared edge are not lost to rounding.
  constexpr float kSlack = 1e-3f;
  return local->x >= min.x - kSlack && local->x <= max.x + kSlack && local->y >= min.y - kSlack &&
         local->y <= max.y + kSlack;
}

namespace {

UiGeometry CanvasGeometry(Canvas& canvas) {
  UiGeometry g;
  g.canvas = &canvas;
  Node* n = canvas.node();
  if (canvas.IsWorldSpace()) {
    g.worldSpace = true;
    g.toSpace = n->WorldMatrix();
    if (auto* r = n->GetComponent<UiRect>()) {
      // The pivot is the local origin: pivot (0.5, 0) with size 200 by 100 spans (-100, 0) to
      // (100, 100).
      g.min = -r->pivot * r->sizeDelta;
      g.max = (Vec2(1) - r->pivot) * r->sizeDelta;
    }
  } else {
    canvas.PinToScreen();
    Vec2 half(kUiReferenceWidth / 2, kUiReferenceHeight / 2);
    // The origin sits at the picture's centre, so the corners land on 0 and the full reference
    // size.
    g.toSpace = glm::translate(Mat4(1), Vec3(half, 0));
    g.min = -half;
    g.max = half;
  }
  return g;
}

Canvas* RootCanvasOn(Node* n) {
  if (auto* c = n->GetComponent<Canvas>())
    if (c->IsRoot()) return c;
  return nullptr;
}

}  // namespace

UiGeometry UiChildGeometry(const UiGeometry& parent, Node& child) {
  UiGeometry g;
  g.canvas = parent.canvas;
  g.worldSpace = parent.worldSpace;
  // Layout must run before LocalMatrix is read below, since it may move the child.
  if (auto* r = child.GetComponent<UiRect>()) r->Layout(parent.min, parent.max, g.min, g.max);
  g.toSpace = parent.toSpace * child.LocalMatrix();
  return g;
}

// Stops at the nearest root canvas; a canvas that is not a root is laid out like any other child.
// Empty when the node is null or destroyed, or no root canvas stands above it.
std::optional<UiGeometry> UiGeometryOf(Node* node) {
  if (!node || node->IsDestroyed()) return std::nullopt;
  if (Canvas* c = RootCanvasOn(node)) return CanvasGeometry(*c);
  Node* parent = node->Parent();
  if (!parent) return std::nullopt;
  auto pg = UiGeometryOf(parent);
  if (!pg) return std::nullopt;
  return UiChildGeometry(*pg, *node);
}

// ---------------- UiRect ----------------

void UiRect::OnCreate() {
  // Place the node at once, so scripts reading its position before the next
  // layout pass see where it is drawn.
  UiGeometryOf(node());
}

// Without this state the clone would count as never laid out, and its first Layout would ignore a
// move made directly on the node.
void UiRect::OnCloned(const Component& source) {
  auto& s = static_cast<const UiRect&>(source);
  synced_ = s.synced_;
  written_ = s.written_;
  reference_ = s.reference_;
}

Vec2 UiRect::AnchoredPosition() const {
  if (synced_ && node()) {
    Vec2 lp(node()->LocalPosition());
    // A difference means the node was moved since the last write, so the answer comes from where
    // it is now.
    if (lp != written_) return lp - reference_;
  }
  return anchoredPosition_;
}

void UiRect::SetAnchoredPosition(Vec2 p) {
  anchoredPosition_ = p;
  if (synced_ && node()) {
    Vec3 lp = node()->LocalPosition();
    // written_ changes together with the node, or the next read would take this for an outside
    // move.
    written_ = reference_ + p;
    node()->SetLocalPosition({written_, lp.z});
  }
}

void UiRect::Layout(Vec2 parentMin, Vec2 parentMax, Vec2& outMin, Vec2& outMax) {
  Vec2 span = parentMax - parentMin;
  Vec2 aMin = parentMin + span * anchorMin;
  Vec2 aMax = parentMin + span * anchorMax;
  // With anchors 0 and 1 in a 400-wide parent, a sizeDelta of -20 gives a width of 380.
  Vec2 size = (aMax - aMin) + sizeDelta;
  Vec2 reference = aMin + (aMax - aMin) * pivot;
  Vec3 lp = node()->LocalPosition();
  // This has to precede the new reference_, as the offset is measured from the old one: moved to
  // 130 with reference 100, the node keeps offset 30 and goes to 180 once the reference is 150.
  if (synced_ && Vec2(lp) != written_) anchoredPosition_ = Vec2(lp) - reference_;
  reference_ = reference;
  Vec2 want = reference + anchoredPosition_;
  if (want != Vec2(lp)) node()->SetLocalPosition({want, lp.z});
  written_ = want;
  synced_ = true;
  outMin = -pivot * size;
  outMax = (Vec2(1) - pivot) * size;
}

void UiRect::MoveCentreTo(Vec2 p) {
  Node* n = node();
  if (!n) return;
  auto g = UiGeometryOf(n);
  if (!g) return;
  Node* parent = n->Parent();
  auto pg = parent ? UiGeometryOf(parent) : std::nullopt;
  if (!pg) return;
  // Shift the pivot by the centre's miss, measured in the parent's frame.
  auto target = pg->ToLocal(p);
  // Both points go through the parent's inverse, so the difference is right under a scaled or
  // rotated parent too.
  auto now = pg->ToLocal(g->Centre());
  if (!target || !now) return;
  SetAnchoredPosition(AnchoredPosition() + (*target - *now));
}
