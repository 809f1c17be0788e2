#include "platform/anim/humanoid_motion.h"

#include <cmath>

#include "platform/engine/node.h"

namespace anim_detail {
namespace {
constexpr float kTau = 2 * math::kPi;
}  // namespace

const char* BoneName(Bone b) {
  static constexpr const char* kNames[kBoneCount] = {
      "mixamorig:Hips",       "mixamorig:Spine",        "mixamorig:LeftUpLeg", "mixamorig:LeftLeg",
      "mixamorig:RightUpLeg", "mixamorig:RightLeg",     "mixamorig:LeftArm",   "mixamorig:LeftForeArm",
      "mixamorig:RightArm",   "mixamorig:RightForeArm", "mixamorig:Head"};
  return kNames[b];
}

Pose IdlePose(float time) {
  Pose p{};
  // One breath every 3.2 s; the head drifts on a slower, unrelated beat so
  // that the idle never looks looped.
  const float breath = std::sin(kTau * time / 3.2f);
  const float drift = std::sin(kTau * time / 7.f);
  p[kSpine] = {1.5f * breath, 0, 0};
  p[kHead] = {-1.f * breath, 3.f * drift, 0};
  p[kLeftArm] = {0, 0, -3.f - 1.f * breath};
  p[kRightArm] = {0, 0, 3.f + 1.f * breath};
  p[kLeftForeArm] = {-10, 0, 0};
  p[kRightForeArm] = {-10, 0, 0};
  return p;
}

Pose RunPose(float phase) {
  Pose p{};
  const float s = std::sin(kTau * phase);
  const float c = std::cos(kTau * phase);
  // A negative X turn swings a hanging limb forward.
  p[kLeftUpLeg] = {-40 * s, 0, 0};
  p[kRightUpLeg] = {40 * s, 0, 0};
  // The knee folds most while its leg swings through under the body.
  p[kLeftLeg] = {15 + 50 * std::max(0.f, c), 0, 0};
  p[kRightLeg] = {15 + 50 * std::max(0.f, -c), 0, 0};
  // Arms swing against the legs of their side, forearms held bent.
  p[kLeftArm] = {35 * s, 0, -5};
  p[kRightArm] = {-35 * s, 0, 5};
  p[kLeftForeArm] = {-60 - 15 * s, 0, 0};
  p[kRightForeArm] = {-60 + 15 * s, 0, 0};
  // Lean into the run; hips and chest twist against each other.
  p[kHips] = {0, -8 * s, 0};
  p[kSpine] = {10, 10 * s, 0};
  p[kHead] = {-6, -4 * s, 0};
  return p;
}

Pose Blend(const Pose& a, const Pose& b, float t) {
  t = math::Clamp01(t);
  Pose p{};
  for (int i = 0; i < kBoneCount; ++i) p[i] = a[i] + (b[i] - a[i]) * t;
  return p;
}

float Cadence(float speed) { return 0.8f + 0.6f * math::Clamp01(speed); }

void HumanoidRig::Bind(Node* root) {
  bound_ = true;
  for (int i = 0; i < kBoneCount; ++i) {
    Node* n = root ? root->FindInSubtree(BoneName(static_cast<Bone>(i))) : nullptr;
    bones_[i].node = Ref<Node>(n);
    bones_[i].rest = n ? n->LocalRotation() : Quat(1, 0, 0, 0);
  }
}

int HumanoidRig::BoneCount() const {
  int n = 0;
  for (auto& b : bones_)
    if (b.node) ++n;
  return n;
}

void HumanoidRig::Apply(const Pose& pose) const {
  for (int i = 0; i < kBoneCount; ++i)
    if (Node* n = bones_[i].node.get()) n->SetLocalRotation(bones_[i].rest * math::FromEuler(pose[i]));
}

}  // namespace anim_detail
