/*
 * Pointer down and drag both feed Track, which turns a pointer position into the axes and the
 * handle's offset; pointer up and disabling both end in Release. On down the ring moves before
 * Track measures it, so the offset starts from the ring's new place.
 */
#include "platform/joystick/floating_joystick.h"

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/ui/rect.h"

STILLSHOT_COMPONENT(FloatingJoystick);

namespace {
UiRect* RectOf(const Ref<Node>& n) { return n ? n->GetComponent<UiRect>() : nullptr; }
}  // namespace

void FloatingJoystick::OnStart() {
  if (UiRect* h = RectOf(handle)) {
    h->anchorMin = h->anchorMax = h->pivot = Vec2(0.5f);
    h->SetAnchoredPosition(Vec2(0));
  }
}

void FloatingJoystick::OnDisable() { Release(); }

void FloatingJoystick::OnPointerDown(const PointerEvent& e) {
  if (UiRect* ring = RectOf(background)) ring->MoveCentreTo(e.position);
  Track(e.position);
}

void FloatingJoystick::OnDrag(const PointerEvent& e) { Track(e.position); }

void FloatingJoystick::OnPointerUp(const PointerEvent&) { Release(); }

void FloatingJoystick::Track(Vec2 pointer) {
  UiRect* ring = RectOf(background);
  auto g = ring ? ring->Geometry() : std::nullopt;
  auto local = g ? g->ToLocal(pointer) : std::nullopt;
  Vec2 radius = g ? g->Size() * 0.5f : Vec2(0);
  // A ring with no width or height would divide by zero below, so it reads as no tilt.
  if (!local || radius.x <= 0 || radius.y <= 0) {
    input_ = Vec2(0);
    return;
  }
  // Each axis is measured in its own radius: in a 200 by 100 ring an offset of (50, 50) gives
  // (0.5, 1), whose length 1.118 is then cut to 1, about (0.45, 0.89).
  Vec2 in = (*local - (g->min + g->max) * 0.5f) / radius;
  float m = glm::length(in);
  if (m > std::abs(deadZone)) {
    if (m > 1) in /= m;
  } else {
    in = Vec2(0);
  }
  input_ = in;
  if (UiRect* h = RectOf(handle)) h->SetAnchoredPosition(in * radius * std::abs(handleRange));
}

void FloatingJoystick::Release() {
  input_ = Vec2(0);
  if (UiRect* h = RectOf(handle)) h->SetAnchoredPosition(Vec2(0));
}
