#include "control/movement_controller.h"

#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

STILLSHOT_COMPONENT(MovementController);

namespace {
bool OnAButton(Vec2 point) {
  for (const SceneNode& hit : UiSystem::Get().HitTest(point))
    if (Node* n = hit.get(); n && n->GetComponent<Button>()) return true;
  return false;
}
}  // namespace

void MovementController::Reflect(Fields& f) {
  FloatingJoystick::Reflect(f);
  f("holdTime", holdTime);
  f("useJoystick", useJoystick);
  f("elapsed", elapsed);
  f("startPos", startPos);
}

void MovementController::OnStart() {
  FloatingJoystick::OnStart();
  SetUseJoystick(false);
}

void MovementController::SetUseJoystick(bool value) {
  useJoystick = value;
  if (Node* ring = background.get()) ring->SetActive(value);
}

void MovementController::OnFrame() {
  Engine& e = Engine::Current();
  const Input& input = Input::Get();
  Vec2 p = input.PointerPosition();
  Vec3 pointer(p.x, p.y, 0);

  if (input.PointerPressed()) {
    // The press frame only records; a press and release in one frame is
    // thus no shot at all.
    elapsed = 0;
    startPos = pointer;
    pressOnButton = OnAButton(p);
  } else if (input.PointerHeld()) {
    bool inWalkZone = pointer.y < kWalkZoneTop;
    if (math::Distance(startPos, pointer) > math::kEpsilon && inWalkZone) SetUseJoystick(true);
    // Real time, so the hold takes as long on the wall clock in slow motion.
    if (elapsed <= holdTime)
      elapsed += e.time().unscaledDeltaTime;
    else if (inWalkZone)
      SetUseJoystick(true);
  } else if (input.PointerReleased()) {
    if (!useJoystick && !pressOnButton && OnFired.HasSubscribers()) OnFired.Raise();
    SetUseJoystick(false);
  }
}
