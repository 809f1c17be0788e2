/*
 * Keeps the current camera as a copy of one list entry, which the shake and field-of-view calls
 * then act on. Start-up and switching both look the entry up by name; while no entry is current,
 * those calls return without effect.
 */
#include "camera/camera_manager.h"

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(CameraManager);

namespace {
const CameraManager::Cameras* FirstNamed(const std::vector<CameraManager::Cameras>& list, const std::string& name) {
  for (const auto& entry : list)
    if (entry.name == name) return &entry;
  return nullptr;
}
}  // namespace

void CameraManager::Reflect(Fields& f) {
  f("cameras", cameras);
  f("brain", brain);
  f("transposer", transposer);
}

void CameraManager::OnStart() {
  const Cameras* start = FirstNamed(cameras, kStartCamera);
  currentCam = start ? std::optional<Cameras>(*start) : std::nullopt;
}

void CameraManager::Switch(const std::string& name, float blendTime) {
  // Set before any camera is toggled, so the blend time is already in place when the active camera
  // changes.
  if (CameraBlender* b = brain.get()) b->defaultBlend = blendTime;
  for (const auto& entry : cameras)
    if (VirtualCamera* cam = entry.camera.get()) cam->node()->SetActive(entry.name == name);
  const Cameras* chosen = FirstNamed(cameras, name);
  currentCam = chosen ? std::optional<Cameras>(*chosen) : std::nullopt;
}

void CameraManager::Shake(float amplitude, float duration) {
  VirtualCamera* cam = CurrentCam();
  if (!cam) return;
  // The tween outlives this call, so each step checks the reference again. A shake stays with its
  // camera even after a switch.
  Ref<VirtualCamera> target(cam);
  Tweens::Get().Float(
      amplitude, 0.f, duration,
      [target](float gain) {
        if (VirtualCamera* c = target.get()) c->noise.amplitudeGain = gain;
      },
      cam);
}

void CameraManager::ChangeFOV(float fovCount, float duration) {
  VirtualCamera* cam = CurrentCam();
  if (!cam) return;
  // With a frame of 0.02 s and a `duration` of 5 the factor is 0.1, so a view of 60 heading for 40
  // becomes 58.
  float t = GameTime().deltaTime * duration;
  cam->fieldOfView = math::Lerp(cam->fieldOfView, fovCount, t);
}

VirtualCamera* CameraManager::CurrentCam() const { return currentCam ? currentCam->camera.get() : nullptr; }
