#pragma once
/// Turns bones (the chest, then the arms) so that each points its aim axis at
/// a target node, by the rig's weight: 0 leaves the animated pose alone, 1
/// aims fully. Applied each frame after the animators have posed the bones,
/// so it works from the animated pose and never adds up over frames.
#include <vector>

#include "core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/node.h"

/// One bone the rig turns.
struct AimBone {
  SceneNode bone;
  /// The bone's local axis that should point at the target (for an arm, the
  /// axis along the arm).
  Vec3 aimAxis{0, 0, 1};
  /// This bone's share of the rig's weight.
  float weight = 1;
  void Reflect(Fields& f) {
    f("bone", bone);
    f("aimAxis", aimAxis);
    f("weight", weight);
  }
};

class AimRig : public Component {
 public:
  /// 0..1; values outside are clamped.
  float weight = 1;
  SceneNode target;
  /// Turned in this order: parents before children.
  std::vector<AimBone> bones;

  void Reflect(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// Aims the bones. The animation service calls it every frame.
  void Apply();

 private:
  // Per bone: the rotation the rig started from and the one it wrote, to
  // tell a bone the animator posed afresh from one it left alone.
  struct Memo {
    Quat base{1, 0, 0, 0};
    Quat written{1, 0, 0, 0};
    bool valid = false;
  };
  std::vector<Memo> memo_;
};
