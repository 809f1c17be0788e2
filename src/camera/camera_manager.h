#pragma once
/// The service through which game scripts reach the current virtual camera:
/// it knows the named cameras, makes one of them current, shakes it and
/// moves its field of view.
#include <optional>
#include <string>
#include <vector>

#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"  // Instance() needs the scene primitives
#include "platform/engine/fields.h"
#include "platform/vcam/camera_blender.h"
#include "platform/vcam/virtual_camera.h"

class CameraManager : public Service<CameraManager> {
 public:
  /// The name of the camera that is current after start-up.
  static constexpr const char* kStartCamera = "FPS";

  /// One named virtual camera.
  struct Cameras {
    /// Compared exactly (case-sensitive).
    std::string name;
    Ref<VirtualCamera> camera;
    void Reflect(Fields& f) {
      f("name", name);
      f("camera", camera);
    }
  };

  /// The named cameras, in authored order.
  std::vector<Cameras> cameras;
  /// The blender on the real camera; `Switch` sets its blend time.
  Ref<CameraBlender> brain;
  /// The follow-offset component of a virtual camera; nothing reads it.
  Ref<Component> transposer;

  void Reflect(Fields& f) override;
  /// The first entry named "FPS" becomes current. Which cameras are active
  /// at start is authored and left alone.
  void OnStart() override;

  /// Makes the first entry named `name` current and the only active camera,
  /// so the blender moves to it over `blendTime` seconds. With no entry of
  /// that name every camera ends up inactive and none is current.
  void Switch(const std::string& name, float blendTime);
  /// Shakes the current camera: its noise gain falls from `amplitude` to 0
  /// over `duration` seconds of game time. Overlapping shakes each run.
  void Shake(float amplitude, float duration);
  /// Moves the current camera's field of view toward `fovCount` by the
  /// factor game frame time x `duration` (a rate per second, despite the
  /// name); meant to be called every frame.
  void ChangeFOV(float fovCount, float duration);
  /// The current virtual camera, or nullptr when there is none.
  VirtualCamera* CurrentCam() const;

 private:
  std::optional<Cameras> currentCam;
};
