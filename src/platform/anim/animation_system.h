#pragma once
/// The animation service: each frame, after the scripts' OnFrame and the
/// navigation agents' moves, every enabled animator advances on game time and
/// poses its rig, then every aim rig turns its bones. Scripts that read bone
/// positions do so in OnLateFrame.
#include <vector>

#include "core/ref.h"
#include "platform/engine/system.h"

class Animator;
class AimRig;

class AnimationSystem : public EngineService<AnimationSystem> {
 public:

  void Frame(float scaledDt, float realDt) override;
  // After navigation (-10): the agents have moved the nodes.
  SystemSlot Slot() const override { return SystemSlot::Animation; }

  void Add(Animator* a);
  void Remove(Animator* a);
  void Add(AimRig* r);
  void Remove(AimRig* r);

 private:
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<AimRig>> rigs_;
  std::vector<Ref<Animator>> animating_;
  std::vector<Ref<AimRig>> aiming_;
};
