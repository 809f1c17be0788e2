#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/aim_rig.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"



void AnimationSystem::Add(Animator* a) { animators_.emplace_back(a); }
void AnimationSystem::Remove(Animator* a) {
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r.get() == a; });
}
void AnimationSystem::Add(AimRig* r) { rigs_.emplace_back(r); }
void AnimationSystem::Remove(AimRig* r) {
  std::erase_if(rigs_, [&](const Ref<AimRig>& x) { return !x || x.get() == r; });
}

void AnimationSystem::Frame(float scaledDt, float realDt) {
  // Copies: a pose never adds or removes components, but stay safe if one
  // does. The copies keep their storage from frame to frame.
  animating_.assign(animators_.begin(), animators_.end());
  for (auto& r : animating_)
    if (Animator* a = r.get(); a && a->IsActiveAndEnabled()) a->Advance(scaledDt);
  animating_.clear();
  aiming_.assign(rigs_.begin(), rigs_.end());
  for (auto& r : aiming_)
    if (AimRig* rig = r.get(); rig && rig->IsActiveAndEnabled()) rig->Apply();
  aiming_.clear();
}

// Services are reached through Get and Find from code that need not see the engine.
template class EngineService<AnimationSystem>;
