#include "platform/ui/keep_on_screen.h"

#include <algorithm>
#include <optional>

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/render/camera.h"
#include "platform/render/canvas.h"
#include "platform/ui/rect.h"

STILLSHOT_COMPONENT(KeepOnScreen);

namespace {

struct ScreenBox {
  Vec2 min, max;
};

/// The node's canvas rectangle as the lens sees it; none when a corner is
/// at or behind the camera (nothing sensible to clamp then).
std::optional<ScreenBox> Project(Node* n, const CameraLens& lens) {
  auto g = UiGeometryOf(n);
  if (!g || !g->worldSpace) return std::nullopt;
  Vec3 corners[4];
  g->Corners(corners);
  ScreenBox box{Vec2(1e30f), Vec2(-1e30f)};
  for (const Vec3& c : corners) {
    Vec3 s = lens.WorldToScreenPoint(c);
    if (s.z <= lens.nearPlane) return std::nullopt;
    box.min = glm::min(box.min, Vec2(s));
    box.max = glm::max(box.max, Vec2(s));
  }
  return box;
}

float Shift(float lo, float hi, float allowedLo, float allowedHi) {
  if (lo < allowedLo) return allowedLo - lo;
  if (hi > allowedHi) return allowedHi - hi;
  return 0;
}

}  // namespace

void KeepOnScreen::OnStart() {
  wantedPosition_ = node()->Position();
  wantedScale_ = node()->LocalScale();
}

void KeepOnScreen::OnLateFrame() {
  Camera* cam = Camera::Main();
  if (!cam) return;
  CameraLens lens = cam->Lens();
  Node* n = node();
  n->SetPosition(wantedPosition_);
  n->SetLocalScale(wantedScale_);
  auto box = Project(n, lens);
  if (!box) return;

  const Vec2 lo(margin, margin), hi(kCanvasWidth - margin, kCanvasHeight - margin);
  const Vec2 room = glm::max(hi - lo, Vec2(1));
  Vec2 size = box->max - box->min;
  // Too big for the picture (close up): shrink about the pivot; a plane
  // facing the camera shrinks on screen by the same factor.
  float fit = std::min({1.f, room.x / std::max(size.x, 1e-3f), room.y / std::max(size.y, 1e-3f)});
  if (fit < 1) {
    n->SetLocalScale(wantedScale_ * fit);
    box = Project(n, lens);
    if (!box) return;
  }
  Vec2 shift(Shift(box->min.x, box->max.x, lo.x, hi.x), Shift(box->min.y, box->max.y, lo.y, hi.y));
  if (shift == Vec2(0)) return;
  // Slide in the plane at the popup's own depth: every corner moves by the
  // same number of pixels.
  Vec3 at = lens.WorldToScreenPoint(n->Position());
  Vec3 moved = lens.ScreenToWorldPoint(Vec3(Vec2(at) + shift, at.z));
  n->SetPosition(n->Position() + (moved - lens.ScreenToWorldPoint(at)));
}
