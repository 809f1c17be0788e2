/*
 * Keeps named float parameters and turns "speed" into a humanoid pose each frame. The bones are
 * bound on first use, and two running clocks drive the idle and the run.
 */
#include "platform/anim/animator.h"

#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(Animator);

void Animator::Reflect(Fields& f) { f("parameters", parameters); }

void Animator::OnEnable() { AnimationSystem::Get().Add(this); }

void Animator::OnDisable() {
  if (AnimationSystem* s = AnimationSystem::Find()) s->Remove(this);
}

float Animator::GetFloat(const std::string& name) const {
  for (auto& p : parameters)
    if (p.name == name) return p.value;
  return 0;
}

void Animator::SetFloat(const std::string& name, float value) {
  for (auto& p : parameters)
    if (p.name == name) {
      p.value = value;
      return;
    }
  parameters.push_back({name, value});
}

bool Animator::HasParameter(const std::string& name) const {
  for (auto& p : parameters)
    if (p.name == name) return true;
  return false;
}

void Animator::Rebind() { rig_.Bind(node()); }

int Animator::BoneCount() {
  if (!rig_.Bound()) Rebind();
  return rig_.BoneCount();
}

void Animator::Advance(float dt) {
  if (!rig_.Bound()) Rebind();
  float speed = GetFloat("speed");
  // phase_ carries over between frames, so a NaN that reached it would stay there.
  if (!std::isfinite(speed)) speed = 0;
  speed = math::Clamp01(speed);
  // The wrap at 224 s is 70 breaths of 3.2 s and 32 head drifts of 7 s, so the idle crosses it
  // without a jump.
  time_ += dt;
  phase_ += dt * anim_detail::Cadence(speed);
  // Wrap both clocks so that float precision holds over a long session.
  time_ = std::fmod(time_, 3.2f * 7.f * 10.f);
  phase_ -= std::floor(phase_);
  rig_.Apply(anim_detail::Blend(anim_detail::IdlePose(time_), anim_detail::RunPose(phase_), speed));
}
