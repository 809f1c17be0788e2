/*
 * Registers canvases with the UI system while they are enabled and keeps root screen canvases
 * centred on the reference screen. A canvas gets its sequence number once, on creation, so
 * switching it off and on does not change its place among equal sort orders.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/ui_system.h"

STILLSHOT_COMPONENT(Canvas);

namespace {
std::uint64_t nextSequence = 1;
}

void Canvas::OnCreate() {
  sequence_ = nextSequence++;
  if (!IsWorldSpace() && IsRoot()) PinToScreen();
}

void Canvas::OnEnable() { UiSystem::Get().Register(this); }

void Canvas::OnDisable() {
  // Find may return null, in which case there is nothing to leave.
  if (auto* ui = UiSystem::Find()) ui->Unregister(this);
}

bool Canvas::IsRoot() const {
  Node* p = node() ? node()->Parent() : nullptr;
  return !p || !p->GetComponentInParent<Canvas>();
}

void Canvas::PinToScreen() {
  Node* n = node();
  if (!n) return;
  Vec3 centre(kUiReferenceWidth / 2, kUiReferenceHeight / 2, 0);
  // Only write what differs: a write bumps the transform version of the
  // whole interface below.
  if (n->Position() != centre) n->SetPosition(centre);
  if (n->Rotation() != Quat(1, 0, 0, 0)) n->SetRotation(Quat(1, 0, 0, 0));
  if (n->LossyScale() != Vec3(1)) {
    Vec3 ps = n->Parent() ? n->Parent()->LossyScale() : Vec3(1);
    // Cancels the parent's scale: a parent at 2 gives a local 0.5. A zero scale has no inverse, so
    // 1 is used.
    auto inv = [](float s) { return s != 0 ? 1 / s : 1.f; };
    n->SetLocalScale({inv(ps.x), inv(ps.y), inv(ps.z)});
  }
}
