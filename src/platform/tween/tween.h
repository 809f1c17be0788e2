#pragma once
/// Handle of one tween or delayed call. It is weak: it never keeps the tween
/// alive, it outlives it safely, and once the tween has completed or been
/// killed every call on it does nothing (IsActive reads false).
///
/// Options are set right after the tween is made, by chaining:
///   Tweens::Get().ScaleTo(node, Vec3(1.2f), 1.f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
/// Nothing moves before the next Tweens phase of the frame, so options set in
/// the same frame apply from the tween's first step.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/ease.h"

namespace tween_detail {
class Pool;
}

class Tween {
 public:
  Tween() = default;

  /// Running or waiting for its delay; false once completed, killed or once
  /// its target has been destroyed.
  bool IsActive() const;

  /// Stops the tween. Without `complete` the target stays where it is; with
  /// it the target jumps to the end value at once. Neither runs completion
  /// callbacks. An endless tween completes to the end value it was made with.
  void Kill(bool complete = false);
  /// Same as Kill(true).
  void Complete() { Kill(true); }

  /// Curve of each leg (default: out-quad).
  Tween& SetEase(Ease ease);
  /// Number of legs, -1 for endless; 1 (the default) plays once. With yoyo,
  /// 2 loops go out and back.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Seconds (in the tween's clock) to wait before it starts; the start value
  /// is read when the wait is over.
  Tween& SetDelay(float seconds);
  /// Counts real time instead of game time, so it runs at the same pace in
  /// slow motion.
  Tween& SetRealTime(bool realTime = true);
  /// Adds a callback run once when the tween reaches its end by itself (not
  /// when it is killed or completed by hand, nor when its target is gone).
  Tween& OnComplete(std::function<void()> callback);
  /// Adds a callback run after every step that moved the value.
  Tween& OnStep(std::function<void()> callback);

 private:
  friend class tween_detail::Pool;
  Tween(std::weak_ptr<tween_detail::Pool> pool, std::uint32_t index, std::uint64_t id)
      : pool_(std::move(pool)), index_(index), id_(id) {}
  template <class F>
  Tween& Edit(F&& edit);

  std::weak_ptr<tween_detail::Pool> pool_;
  std::uint32_t index_ = 0;
  std::uint64_t id_ = 0;
};
