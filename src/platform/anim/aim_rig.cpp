/*
 * Turns listed bones toward a target on top of their current pose. Apply remembers per bone the
 * pose it started from and the one it wrote, so repeated calls do not pile up turns.
 */
#include "platform/anim/aim_rig.h"

#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(AimRig);

namespace {
bool Same(Quat a, Quat b) {
  return std::abs(a.w - b.w) < 1e-6f && std::abs(a.x - b.x) < 1e-6f && std::abs(a.y - b.y) < 1e-6f &&
         std::abs(a.z - b.z) < 1e-6f;
}
}  // namespace

void AimRig::Reflect(Fields& f) {
  f("weight", weight);
  f("target", target);
  f("bones", bones);
}

void AimRig::OnEnable() { AnimationSystem::Get().Add(this); }

void AimRig::OnDisable() {
  if (AnimationSystem* s = AnimationSystem::Find()) s->Remove(this);
}

void AimRig::Apply() {
  memo_.resize(bones.size());
  const float w = std::isfinite(weight) ? math::Clamp01(weight) : 0.f;
  Node* aimAt = target.get();
  for (std::size_t i = 0; i < bones.size(); ++i) {
    Node* bone = bones[i].bone.get();
    Memo& m = memo_[i];
    if (!bone) {
      m.valid = false;
      continue;
    }
    // If the rotation still equals what the rig wrote, the remembered base is used; otherwise the
    // new rotation becomes the base.
    const Quat local = bone->LocalRotation();
    // Nobody wrote the bone since the rig did: start from the same pose again.
    const bool untouched = m.valid && Same(local, m.written);
    if (!untouched) m.base = local;
    const float share = w * math::Clamp01(bones[i].weight);
    if (share <= 0 || !aimAt) {
      // An idle rig undoes its own last turn, but leaves a pose written by something else alone.
      if (untouched) bone->SetLocalRotation(m.base);
      m.valid = false;
      continue;
    }
    bone->SetLocalRotation(m.base);
    const Vec3 axis = math::SafeNormalize(bone->Rotation() * bones[i].aimAxis);
    const Vec3 toTarget = math::SafeNormalize(aimAt->Position() - bone->Position());
    if (axis != Vec3(0) && toTarget != Vec3(0)) {
      const Quat full = glm::rotation(axis, toTarget);
      // Slerp from identity takes a share of the turn: weight 0.5 and bone weight 1 make 45 of 90
      // degrees.
      const Quat part = glm::slerp(Quat(1, 0, 0, 0), full, share);
      bone->SetRotation(glm::normalize(part * bone->Rotation()));
    }
    m.written = bone->LocalRotation();
    m.valid = true;
  }
}
