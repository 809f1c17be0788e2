#pragma once
/// The tween library: eased changes of node transforms and of any value over
/// time, and delayed calls. One instance per engine, stepped in the frame's
/// Tweens phase (after routines, before OnLateFrame; see engine.h):
///
///   auto& tw = Tweens::Get();
///   tw.ScaleTo(node, Vec3(1.2f), 1.f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
///   tw.DelayedCall(1.f, [] { ... }).SetRealTime();
///
/// Timing rules:
/// - a tween made at any point of a frame takes its first step in the next
///   Tweens phase (the same frame's when made before it), and that step
///   already counts the whole frame time;
/// - the start value is read at that first step (after the delay, if any), not
///   when the tween is made;
/// - each tween counts game time (scaled) unless SetRealTime() is set;
/// - a tween of duration 0 lands on its end value in its first step.
///
/// A tween made on a target (a node, or the `link` object of value tweens and
/// delayed calls) ends silently once that object is destroyed: it never
/// touches it again and runs no callback. A tween without a target lives
/// until it ends or is killed, across scene loads too, so a delayed call that
/// talks to a script should name that script as its link.
///
/// Callbacks may start and kill tweens freely, their own included.
#include <cstddef>
#include <functional>
#include <memory>

#include "core/math.h"
#include "platform/engine/system.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

class Node;
class Object;
class Tweens;

namespace tween_detail {
class Pool;

// The engine calls its services' phase hook `Tweens`, which is also the name
// of the library's class; a class cannot declare a member named after itself,
// so the hook is overridden here and handed on under another name.
class TweenPhase : public EngineService<::Tweens> {
 public:
  void Tweens(float scaledDt, float realDt) final { Advance(scaledDt, realDt); }
  virtual void Advance(float scaledDt, float realDt) = 0;
  SystemSlot Slot() const final { return SystemSlot::Tweens; }
};
}  // namespace tween_detail

class Tweens : public tween_detail::TweenPhase {
 public:
  Tweens();
  ~Tweens() override;

  // ---- node tweens; the node is the target ----
  /// Local scale to `end`.
  Tween ScaleTo(Node* node, Vec3 end, float duration);
  /// World position to `end`.
  Tween MoveTo(Node* node, Vec3 end, float duration);
  /// World y by `delta` from where it is when the tween starts; x and z are
  /// left to whoever else moves the node.
  Tween MoveYBy(Node* node, float delta, float duration);
  /// Local y to the absolute value `endY`; x and z are left alone.
  Tween LocalMoveYTo(Node* node, float endY, float duration);
  /// World position to `end` along `jumps` arcs, each rising `power` above
  /// the straight line between start and end.
  Tween JumpTo(Node* node, Vec3 end, float power, int jumps, float duration);
  /// Local Euler angles (degrees) from their start values to `endDegrees`,
  /// angle by angle: (0, 0, 0) to (0, 360, 0) is one full turn, never the
  /// shortest way.
  Tween LocalEulerTo(Node* node, Vec3 endDegrees, float duration);
  /// World rotation to `end` the shortest way.
  Tween RotateTo(Node* node, Quat end, float duration);
  /// World rotation to the Euler angles `endDegrees` the shortest way.
  Tween RotateTo(Node* node, Vec3 endDegrees, float duration);

  // ---- values ----
  /// `onValue` receives the value, from `from` to `to`, at every step.
  Tween Float(float from, float to, float duration, std::function<void(float)> onValue, Object* link = nullptr);
  /// Any value behind a getter and a setter; the getter is read once, at the start.
  Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
           Object* link = nullptr);
  Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration, Object* link = nullptr);
  Tween To(std::function<Rgba()> get, std::function<void(Rgba)> set, Rgba end, float duration, Object* link = nullptr);
  /// Alpha fade of a UI element (an image or a text), which is the target.
  Tween Fade(Object* target, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float end,
             float duration);
  /// Runs `call` after `seconds` (game time unless SetRealTime()). Killing it,
  /// with or without completing, means it never runs.
  Tween DelayedCall(float seconds, std::function<void()> call, Object* link = nullptr);

  // ---- control ----
  /// Kills every tween whose target is `target` (tweens on its children or
  /// components are not included); returns how many.
  int Kill(const Object* target, bool complete = false);
  /// Kills every tween; returns how many.
  int KillAll(bool complete = false);
  /// Kills every tween without completing and drops the recycled records;
  /// the library stays ready for new tweens.
  void Clear();
  /// A live tween has `target` as its target.
  bool IsTweening(const Object* target) const;
  /// Live tweens, delayed calls included.
  std::size_t ActiveCount() const;

  /// Steps every tween by the frame's time (the engine calls it).
  void Advance(float scaledDt, float realDt) override;

 private:
  std::shared_ptr<tween_detail::Pool> pool_;
};
