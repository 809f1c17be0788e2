/*
 * Each step picks one virtual camera, asks it for its state and writes that state, or a mix of it
 * with an earlier one, to the node and Camera beside the blender. The last state written stays in
 * output_, and a change of live camera copies it into from_, so a blend interrupted by another
 * change starts from the half-way pose. Enabling puts the blender on the service's list, through
 * which it is stepped.
 */
#include "platform/vcam/camera_blender.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/camera.h"
#include "platform/render/registry_list.h"
#include "platform/vcam/vcam_system.h"

STILLSHOT_COMPONENT(CameraBlender);

namespace {

VirtualCamera* Live(const ComponentList<VirtualCamera>& cameras) {
  VirtualCamera* best = nullptr;
  cameras.ForEach([&](VirtualCamera& c) {
    if (!best || c.priority > best->priority ||
        (c.priority == best->priority && c.ActivationStamp() > best->ActivationStamp()))
      best = &c;
  });
  return best;
}

CameraState Mix(const CameraState& a, const CameraState& b, float t) {
  CameraState s;
  s.position = glm::mix(a.position, b.position, t);
  s.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
  s.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t;
  return s;
}

}  // namespace

void CameraBlender::Step(float realDt, const ComponentList<VirtualCamera>& cameras) {
  VirtualCamera* live = Live(cameras);
  if (!live) {
    // Nothing to follow: the real camera stays where it is, and the next
    // camera to go live blends in from here.
    active_.reset();
    blending_ = false;
    return;
  }
  if (live != active_.get()) {
    // The very first camera cuts, as there is no earlier output to blend from.
    if (hasOutput_ && defaultBlend > 0) {
      from_ = output_;
      blending_ = true;
      // The step that notices the change adds no time, so its frame still shows from_ exactly.
      elapsed_ = 0;
      duration_ = defaultBlend;
    } else {
      blending_ = false;
    }
    active_ = Ref<VirtualCamera>(live);
  } else if (blending_) {
    elapsed_ += std::max(realDt, 0.f);
  }

  CameraState target = live->State();
  // A hair of slack so that N frames of 1/N s end a one-second blend on time.
  if (blending_ && elapsed_ >= duration_ - 1e-5f) blending_ = false;
  if (blending_) {
    // Smoothstep easing: 0.5 s into a 2 s blend t is 0.25, and the weight is 0.0625 * 2.5, about
    // 0.16.
    float t = math::Clamp01(elapsed_ / duration_);
    Apply(Mix(from_, target, t * t * (3.f - 2.f * t)));
  } else {
    Apply(target);
  }
}

void CameraBlender::Apply(const CameraState& s) {
  output_ = s;
  hasOutput_ = true;
  if (Node* n = node()) n->SetPositionAndRotation(s.position, s.rotation);
  if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = s.fieldOfView;
}

void CameraBlender::OnEnable() { VirtualCameraSystem::Get().blenders.Add(this); }

void CameraBlender::OnDisable() {
  if (auto* sys = VirtualCameraSystem::Find())
    sys->blenders.Remove(this);
}
