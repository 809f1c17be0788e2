// Tweens of node transforms. Each driver reads and writes its node only
// through the target the pool hands it, which is live whenever it is called.
#include <algorithm>
#include <cmath>

#include "platform/engine/node.h"
#include "platform/tween/tween_mix.h"
#include "platform/tween/tween_pool.h"
#include "platform/tween/tweens.h"

namespace {

using tween_detail::Driver;
using tween_detail::Mix;

Node* AsNode(Object* target) { return static_cast<Node*>(target); }

class ScaleDriver final : public Driver {
 public:
  explicit ScaleDriver(Vec3 end) : end_(end) {}
  void Capture(Object* t) override { start_ = AsNode(t)->LocalScale(); }
  void Apply(Object* t, float k, std::int64_t cycles) override {
    AsNode(t)->SetLocalScale(Mix(start_, end_, k, cycles));
  }

 private:
  Vec3 start_{1}, end_;
};

class MoveDriver final : public Driver {
 public:
  explicit MoveDriver(Vec3 end) : end_(end) {}
  void Capture(Object* t) override { start_ = AsNode(t)->Position(); }
  void Apply(Object* t, float k, std::int64_t cycles) override { AsNode(t)->SetPosition(Mix(start_, end_, k, cycles)); }

 private:
  Vec3 start_{0}, end_;
};

// Moves one coordinate only and reads the other two at every step, so that a
// bob can run while something else carries the node sideways.
class MoveYDriver final : public Driver {
 public:
  MoveYDriver(float value, bool relative, bool local) : value_(value), relative_(relative), local_(local) {}
  void Capture(Object* t) override {
    Node* n = AsNode(t);
    start_ = local_ ? n->LocalPosition().y : n->Position().y;
    end_ = relative_ ? start_ + value_ : value_;
  }
  void Apply(Object* t, float k, std::int64_t cycles) override {
    Node* n = AsNode(t);
    Vec3 p = local_ ? n->LocalPosition() : n->Position();
    p.y = Mix(start_, end_, k, cycles);
    if (local_)
      n->SetLocalPosition(p);
    else
      n->SetPosition(p);
  }

 private:
  float value_, start_ = 0, end_ = 0;
  bool relative_, local_;
};

class JumpDriver final : public Driver {
 public:
  JumpDriver(Vec3 end, float power, int jumps) : end_(end), power_(power), jumps_(std::max(0, jumps)) {}
  void Capture(Object* t) override { start_ = AsNode(t)->Position(); }
  void Apply(Object* t, float k, std::int64_t cycles) override {
    Vec3 p = Mix(start_, end_, k, cycles);
    if (jumps_ > 0 && k > 0.f && k < 1.f) {
      // One parabola per jump over the eased progress: up fast, down fast,
      // touching the line between start and end between jumps.
      float s = k * static_cast<float>(jumps_);
      s -= std::floor(s);
      p.y += power_ * 4.f * s * (1.f - s);
    }
    AsNode(t)->SetPosition(p);
  }

 private:
  Vec3 start_{0}, end_;
  float power_;
  int jumps_;
};

class EulerDriver final : public Driver {
 public:
  explicit EulerDriver(Vec3 end) : end_(end) {}
  void Capture(Object* t) override { start_ = AsNode(t)->LocalEulerAngles(); }
  void Apply(Object* t, float k, std::int64_t cycles) override {
    AsNode(t)->SetLocalEulerAngles(Mix(start_, end_, k, cycles));
  }

 private:
  Vec3 start_{0}, end_;
};

// Incremental loops have no meaning for a turn to a fixed rotation; they
// replay from the start.
class RotateDriver final : public Driver {
 public:
  explicit RotateDriver(Quat end) : end_(glm::normalize(end)) {}
  void Capture(Object* t) override { start_ = glm::normalize(AsNode(t)->Rotation()); }
  void Apply(Object* t, float k, std::int64_t) override {
    AsNode(t)->SetRotation(k == 1.f ? end_ : glm::normalize(glm::slerp(start_, end_, k)));
  }

 private:
  Quat start_{1, 0, 0, 0}, end_;
};

}  // namespace

Tween Tweens::ScaleTo(Node* node, Vec3 end, float duration) {
  if (!node) return {};
  return pool_->Add(std::make_unique<ScaleDriver>(end), duration, node);
}

Tween Tweens::MoveTo(Node* node, Vec3 end, float duration) {
  if (!node) return {};
  return pool_->Add(std::make_unique<MoveDriver>(end), duration, node);
}

Tween Tweens::MoveYBy(Node* node, float delta, float duration) {
  if (!node) return {};
  return pool_->Add(std::make_unique<MoveYDriver>(delta, true, false), duration, node);
}

Tween Tweens::LocalMoveYTo(Node* node, float endY, float duration) {
  if (!node) return {};
  return pool_->Add(std::make_unique<MoveYDriver>(endY, false, true), duration, node);
}

Tween Tweens::JumpTo(Node* node, Vec3 end, float power, int jumps, float duration) {
  if (!node) return {};
  return pool_->Add(std::make_unique<JumpDriver>(end, power, jumps), duration, node);
}

Tween Tweens::LocalEulerTo(Node* node, Vec3 endDegrees, float duration) {
  if (!node) return {};
  return pool_->Add(std::make_unique<EulerDriver>(endDegrees), duration, node);
}

Tween Tweens::RotateTo(Node* node, Quat end, float duration) {
  if (!node) return {};
  return pool_->Add(std::make_unique<RotateDriver>(end), duration, node);
}

Tween Tweens::RotateTo(Node* node, Vec3 endDegrees, float duration) {
  return RotateTo(node, math::FromEuler(endDegrees), duration);
}
