#pragma once
// A humanoid rig built in code: hips at 1 m, a spine and head above, arms
// hanging from the shoulders and legs from the hips, all along -Y.
#include <string>

#include "platform/anim/animator.h"
#include "support/scene_test.h"

namespace animtest {

class RigTest : public SceneTest {
 protected:
  Node* Bone(const std::string& name, Node* parent, Vec3 at) {
    Node* n = Make("mixamorig:" + name, parent);
    n->SetLocalPosition(at);
    return n;
  }

  /// The model root (with the animator) and its full set of bones.
  Node* BuildHumanoid(bool withLegs = true) {
    model_ = Make("Model");
    Node* hips = Bone("Hips", model_, {0, 1, 0});
    Node* spine = Bone("Spine", hips, {0, 0.2f, 0});
    Bone("Head", spine, {0, 0.5f, 0});
    Node* la = Bone("LeftArm", spine, {-0.2f, 0.4f, 0});
    Bone("LeftForeArm", la, {0, -0.3f, 0});
    Node* ra = Bone("RightArm", spine, {0.2f, 0.4f, 0});
    Bone("RightForeArm", ra, {0, -0.3f, 0});
    if (withLegs) {
      Node* ll = Bone("LeftUpLeg", hips, {-0.1f, 0, 0});
      Bone("LeftLeg", ll, {0, -0.45f, 0});
      Node* rl = Bone("RightUpLeg", hips, {0.1f, 0, 0});
      Bone("RightLeg", rl, {0, -0.45f, 0});
    }
    return model_;
  }

  Node* Find(const std::string& bone) { return model_->FindInSubtree("mixamorig:" + bone); }

  /// Degrees between a bone's local rotation and identity (its rest pose here).
  float Swing(const std::string& bone) {
    Quat q = Find(bone)->LocalRotation();
    return 2 * std::acos(std::min(1.f, std::abs(q.w))) * math::kRad2Deg;
  }

  Node* model_ = nullptr;
};

}  // namespace animtest
