/*
 * Copies the camera's orientation instead of aiming at its position, so the object stays parallel
 * to the view wherever it stands on screen.
 */
#include "camera/look_at_camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(LookAtCamera);

void LookAtCamera::OnStart() { _camera = Ref<VirtualCamera>(Engine::Current().FindFirst<VirtualCamera>()); }

void LookAtCamera::OnLateFrame() {
  VirtualCamera* cam = _camera.get();
  if (!cam) return;
  Quat r = cam->node()->Rotation();
  Node* self = node();
  self->LookAt(self->Position() + r * math::Forward(), r * math::Up());
}
