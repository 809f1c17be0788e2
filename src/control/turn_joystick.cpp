/*
 * Steps the node's rotation toward the stick's flat direction, through references that `OnStart`
 * must have set; without them `Turn` does nothing.
 */
#include "control/turn_joystick.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(TurnJoystick);

void TurnJoystick::OnStart() {
  _joystick = Ref<FloatingJoystick>(Engine::Current().FindFirst<FloatingJoystick>());
  _transform = nodeRef();
}

void TurnJoystick::Turn() {
  FloatingJoystick* stick = _joystick.get();
  Node* self = _transform.get();
  if (!stick || !self) return;
  direction_ = Vec3(stick->Horizontal(), 0, stick->Vertical());
  // Compared with a squared length, so a stick vector shorter than 0.00001 counts as centred.
  constexpr float kZero = 0.00001f * 0.00001f;
  if (glm::dot(direction_, direction_) < kZero) return;
  Quat goal = math::LookRotation(direction_, math::Up());
  self->SetRotation(math::RotateTowards(self->Rotation(), goal, speed * GameTime().deltaTime));
}
