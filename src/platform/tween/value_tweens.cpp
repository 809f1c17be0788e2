// Tweens of plain values behind callbacks, and delayed calls.
#include "platform/tween/tween_mix.h"
#include "platform/tween/tween_pool.h"
#include "platform/tween/tweens.h"

namespace {

using tween_detail::Driver;
using tween_detail::Mix;

// Tweens a float, Vec3 or Rgba by handing each mixed value to a callback. A driver holds the
// callbacks and the end points, and the pool takes it over together with the duration and the
// link. Apply mixes the end points for the given k and cycle count and passes the result to the
// setter. A delayed call goes through the same pool with no driver at all.
class FloatDriver final : public Driver {
 public:
  FloatDriver(float from, float to, std::function<void(float)> onValue)
      : from_(from), to_(to), onValue_(std::move(onValue)) {}
  void Apply(Object*, float k, std::int64_t cycles) override {
    // Calling an empty std::function throws, so a tween without a callback runs with no effect
    // instead.
    if (onValue_) onValue_(Mix(from_, to_, k, cycles));
  }
  bool CallsOut() const override { return true; }

 private:
  float from_, to_;
  std::function<void(float)> onValue_;
};

template <class T>
class ValueDriver final : public Driver {
 public:
  ValueDriver(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Capture(Object*) override {
    // The start is read here and not in the constructor, so the tween sets out from what the
    // getter returns when Capture runs. Without a getter it stays value-initialised, 0 for a
    // float.
    if (get_) start_ = get_();
  }
  void Apply(Object*, float k, std::int64_t cycles) override {
    if (set_) set_(Mix(start_, end_, k, cycles));
  }
  bool CallsOut() const override { return true; }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{}, end_;
};

}  // namespace

Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue, Object* link) {
  return pool_->Add(std::make_unique<FloatDriver>(from, to, std::move(onValue)), duration, link);
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration, Object* link) {
  return pool_->Add(std::make_unique<ValueDriver<float>>(std::move(get), std::move(set), end), duration, link);
}

Tween Tweens::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration, Object* link) {
  return pool_->Add(std::make_unique<ValueDriver<Vec3>>(std::move(get), std::move(set), end), duration, link);
}

Tween Tweens::To(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba end, float duration, Object* link) {
  return pool_->Add(std::make_unique<ValueDriver<Rgba>>(std::move(get), std::move(set), end), duration, link);
}

Tween Tweens::Fade(Object* target, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float end,
                   float duration) {
  // The target serves only as the link; the alpha itself is reached through the two callbacks.
  return To(std::move(getAlpha), std::move(setAlpha), end, duration, target);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> call, Object* link) {
  // No driver means no value to apply, just a duration to run out.
  Tween t = pool_->Add(nullptr, seconds, link);
  // An empty call is not attached, but the caller still gets a tween of the same length.
  if (call) t.OnComplete(std::move(call));
  return t;
}
