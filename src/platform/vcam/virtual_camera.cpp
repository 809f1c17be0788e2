/*
 * Turns a node's transform into a camera state with a shake laid over it. AdvanceNoise moves the
 * shake's clock and State only reads it, so asking twice between advances gives the same shake.
 */
#include "platform/vcam/virtual_camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/vcam/vcam_system.h"

STILLSHOT_COMPONENT(VirtualCamera);

namespace {

// Shake at gain 1: degrees of pitch, yaw, roll and metres of sway.
constexpr Vec3 kRotationAmplitude{1.0f, 1.0f, 0.6f};
constexpr float kOffsetAmplitude = 0.015f;

/// Smooth, deterministic wobble in -1..1 from two incommensurate sines per
/// channel, so the shake never visibly repeats.
float Wobble(double t, float f1, float f2, float phase) {
  // The weights add up to 1, which bounds the sum to -1..1.
  return 0.6f * static_cast<float>(std::sin(t * f1 + phase)) +
         0.4f * static_cast<float>(std::sin(t * f2 + phase * 1.7f));
}

}  // namespace

const std::string& VirtualCamera::Name() const {
  static const std::string none;
  return node() ? node()->name : none;
}

Quat VirtualCamera::NoiseRotation() const {
  float g = noise.amplitudeGain;
  if (g == 0.f) return Quat(1, 0, 0, 0);
  double t = noiseTime_;
  // Each axis has its own frequencies and phase, so the three do not swing together. At gain 3
  // roll stays within 3 * 0.6 = 1.8 degrees.
  Vec3 deg(Wobble(t, 13.1f, 21.7f, 0.3f), Wobble(t, 11.3f, 17.9f, 1.9f), Wobble(t, 9.7f, 23.3f, 4.1f));
  return math::FromEuler(deg * kRotationAmplitude * g);
}

Vec3 VirtualCamera::NoiseOffset() const {
  float g = noise.amplitudeGain;
  if (g == 0.f) return Vec3(0);
  double t = noiseTime_;
  return Vec3(Wobble(t, 7.3f, 15.1f, 2.2f), Wobble(t, 8.9f, 14.3f, 5.3f), Wobble(t, 6.1f, 12.7f, 0.7f)) *
         (kOffsetAmplitude * g);
}

CameraState VirtualCamera::State() const {
  CameraState s;
  if (Node* n = node()) {
    Quat r = n->Rotation();
    // Turning the offset by r makes the sway follow the camera's own axes. Without a node the pose
    // stays at its defaults.
    s.position = n->Position() + r * NoiseOffset();
    s.rotation = glm::normalize(r * NoiseRotation());
  }
  s.fieldOfView = fieldOfView;
  return s;
}

// The gain scales the step, not the total time, so changing it mid-shake alters the speed without
// a jump.
void VirtualCamera::AdvanceNoise(float dt) { noiseTime_ += static_cast<double>(dt) * noise.frequencyGain; }

void VirtualCamera::OnEnable() {
  auto& sys = VirtualCameraSystem::Get();
  // Stamped before joining the list, so a re-enabled camera is not compared by its old stamp.
  activation_ = sys.NextActivation();
  sys.cameras.Add(this);
}

void VirtualCamera::OnDisable() {
  if (auto* sys = VirtualCameraSystem::Find())
    sys->cameras.Remove(this);
}
