#pragma once
/// Inside of the animator: the procedural humanoid. Two poses, a gentle
/// breathing idle and a run cycle of legs and arms, each an offset in Euler
/// degrees from the bone's rest rotation (bone-local, +Z forward, +Y up,
/// limbs hanging along -Y), blended by the animator's "speed".
#include <array>

#include "core/math.h"
#include "core/ref.h"

class Node;

namespace anim_detail {

enum Bone {
  kHips,
  kSpine,
  kLeftUpLeg,
  kLeftLeg,
  kRightUpLeg,
  kRightLeg,
  kLeftArm,
  kLeftForeArm,
  kRightArm,
  kRightForeArm,
  kHead,
  kBoneCount
};

/// The rig's node name of a bone ("mixamorig:LeftUpLeg").
const char* BoneName(Bone b);

/// Euler offsets in degrees, per bone.
using Pose = std::array<Vec3, kBoneCount>;

/// Standing and breathing, `time` seconds into the idle.
Pose IdlePose(float time);
/// Running, at `phase` cycles into the stride (one cycle: both legs once).
Pose RunPose(float phase);
/// a at t = 0, b at t = 1.
Pose Blend(const Pose& a, const Pose& b, float t);
/// Strides per second at a blend of `speed` (0 idle .. 1 full run).
float Cadence(float speed);

/// The bones found under a node, with their rest rotations.
class HumanoidRig {
 public:
  /// Finds the bones in `root`'s subtree by name and takes their current
  /// local rotations as the rest pose. Bones not found are skipped.
  void Bind(Node* root);
  bool Bound() const { return bound_; }
  int BoneCount() const;
  /// Sets each found bone to rest × offset.
  void Apply(const Pose& pose) const;

 private:
  struct Entry {
    Ref<Node> node;
    Quat rest{1, 0, 0, 0};
  };
  std::array<Entry, kBoneCount> bones_;
  bool bound_ = false;
};

}  // namespace anim_detail
