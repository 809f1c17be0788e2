#include "control/hand_direction.h"

#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(HandDirection);

void HandDirection::OnLateFrame() {
  Node* from = holder.get();
  Node* to = target.get();
  if (!from || !to) return;
  Vec3 d = to->Position() - from->Position();
  float len = math::Length(d);
  // A target on the holder itself gives no direction: the hand sits on the holder.
  Vec3 n = len > 1e-5f ? d / len : Vec3(0);
  node()->SetPosition(from->Position() + n * distance);
}
