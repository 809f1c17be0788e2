#include "platform/vcam/vcam_system.h"

#include "platform/engine/engine.h"

#include "platform/vcam/camera_blender.h"
#include "platform/vcam/virtual_camera.h"

VirtualCamera* VirtualCameraSystem::Find(const std::string& name) const {
  return cameras.FindIf([&](const VirtualCamera& c) { return c.Name() == name; });
}

void VirtualCameraSystem::Frame(float scaledDt, float realDt) {
  cameras.ForEach([&](VirtualCamera& c) { c.AdvanceNoise(scaledDt); });
  blenders.ForEach([&](CameraBlender& b) { b.Step(realDt, cameras); });
}

// Services are reached through Get and Find from code that need not see the engine.
template class EngineService<VirtualCameraSystem>;
