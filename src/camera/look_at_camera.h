#pragma once
/// Keeps an object (a world-space label or bar) turned the way the camera
/// looks, upright to the camera and rolled with it, so it is always seen
/// face-on.
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/vcam/virtual_camera.h"

class LookAtCamera : public Script {
 public:
  /// Takes the first virtual camera of the scene; it stays the reference for
  /// the object's lifetime, whichever camera becomes current later.
  void OnStart() override;
  /// After all per-frame work, so the camera has already moved.
  void OnLateFrame() override;

 private:
  Ref<VirtualCamera> _camera;
};
