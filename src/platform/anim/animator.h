#pragma once
/// Drives a humanoid rig under its node: each frame (after the scripts'
/// OnFrame and the agents' moves) it advances on game time and poses the
/// bones named "mixamorig:…", blending a breathing idle into a run by the
/// float parameter "speed" (0..1). A disabled animator, or one on an inactive
/// node, leaves the bones as they are (a ragdoll then moves them).
#include <string>
#include <vector>

#include "platform/anim/humanoid_motion.h"
#include "platform/engine/component.h"

/// A named float of an animator, with its authored starting value.
struct AnimatorParameter {
  std::string name;
  float value = 0;
  void Reflect(Fields& f) {
    f("name", name);
    f("value", value);
  }
};

class Animator : public Component {
 public:
  std::vector<AnimatorParameter> parameters;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The parameter's value; 0 for a name never set.
  float GetFloat(const std::string& name) const;
  /// Sets the parameter, adding it when new.
  void SetFloat(const std::string& name, float value);
  bool HasParameter(const std::string& name) const;

  /// Advances `dt` seconds of game time and poses the bones. The animation
  /// service calls it every frame while the animator is enabled.
  void Advance(float dt);
  /// Finds the bones again and takes their current rotations as the rest
  /// pose (after the rig under the node was rebuilt).
  void Rebind();
  /// Number of humanoid bones found under the node.
  int BoneCount();

 private:
  anim_detail::HumanoidRig rig_;
  float time_ = 0;
  float phase_ = 0;
};
