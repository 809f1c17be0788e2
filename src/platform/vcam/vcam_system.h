#pragma once
/// Steps the virtual cameras after the scripts' OnFrame: the shakes advance
/// on scaled time, then every blender moves its real camera (blends run on
/// real time, so a camera change takes as long in slow motion).
#include <cstdint>
#include <string>

#include "platform/engine/system.h"
#include "platform/render/registry_list.h"

class VirtualCamera;
class CameraBlender;

class VirtualCameraSystem : public EngineService<VirtualCameraSystem> {
 public:
  ComponentList<VirtualCamera> cameras;
  ComponentList<CameraBlender> blenders;

  /// The enabled virtual camera with this node name, or nullptr.
  VirtualCamera* Find(const std::string& name) const;
  using EngineService<VirtualCameraSystem>::Find;

  std::uint64_t NextActivation() { return ++activations_; }

  void Frame(float scaledDt, float realDt) override;
  /// Before rendering and particles, after other frame services (agents move nodes).
  SystemSlot Slot() const override { return SystemSlot::VirtualCameras; }

 private:
  std::uint64_t activations_ = 0;
};
