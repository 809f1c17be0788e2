#pragma once
/// Virtual cameras: named viewpoints (the node's name) that the real camera's
/// blender follows. The highest-priority enabled one on an active node drives
/// the real camera; switching cameras is switching which ones are active.
#include <cstdint>
#include <string>

#include "core/math.h"
#include "platform/engine/component.h"

/// Hand-held shake on top of the camera's pose. Gain 0 is still; gain 1
/// sways about a degree at a couple of hertz (the death shake uses 3).
struct CameraNoise {
  float amplitudeGain = 0;
  float frequencyGain = 1;
  void Reflect(Fields& f) {
    f("amplitudeGain", amplitudeGain);
    f("frequencyGain", frequencyGain);
  }
};

/// A pose and lens that a virtual camera asks the real camera to take.
struct CameraState {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;
};

class VirtualCamera : public Component {
 public:
  /// Lens field of view, vertical, degrees.
  float fieldOfView = 60;
  int priority = 10;
  CameraNoise noise;

  void Reflect(Fields& f) override {
    f("fieldOfView", fieldOfView);
    f("priority", priority);
    f("noise", noise);
  }

  const std::string& Name() const;
  /// The node's pose with the shake on top, and the lens.
  CameraState State() const;
  /// The shake alone: a rotation and an offset in the camera's own frame.
  Quat NoiseRotation() const;
  Vec3 NoiseOffset() const;

  /// Moves the shake along by `dt` seconds times the frequency gain. The
  /// virtual-camera service calls it with scaled time, so shakes play in
  /// slow motion with the rest of the game.
  void AdvanceNoise(float dt);

  /// When this camera last became enabled (later wins a priority tie).
  std::uint64_t ActivationStamp() const { return activation_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  double noiseTime_ = 0;
  std::uint64_t activation_ = 0;
};
