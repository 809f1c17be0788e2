#include "platform/tween/tween_pool.h"

#include <algorithm>
#include <cmath>

namespace tween_detail {

namespace {

int LegCount(const State& s) { return s.loops < 0 ? -1 : std::max(1, s.loops); }

Position At(const State& s, std::int64_t cycle, double raw, bool finished) {
  // A yoyo plays its odd legs backwards in time, so the ease mirrors too.
  bool backward = s.loopType == LoopType::Yoyo && cycle % 2 != 0;
  Position p;
  p.t = tween::Evaluate(s.ease, static_cast<float>(backward ? 1.0 - raw : raw));
  p.cycles = s.loopType == LoopType::Incremental ? cycle : 0;
  p.finished = finished;
  return p;
}

}  // namespace

Position Locate(const State& s) {
  const int legs = LegCount(s);
  if (s.duration <= 0) {
    // Nothing to wait for: a finite tween lands on its end in its first step;
    // an endless one sits at its end value.
    return legs < 0 ? At(s, 0, 1.0, false) : At(s, legs - 1, 1.0, true);
  }
  const double d = s.duration;
  const double perSecond = 1.0 / d;
  const double pos = (s.elapsed + kTimeSlack) * perSecond;
  if (legs > 0 && pos >= legs) return At(s, legs - 1, 1.0, true);
  const auto whole = static_cast<std::int64_t>(pos);  // pos >= 0, so this is the floor
  const double raw = std::clamp((s.elapsed - static_cast<double>(whole) * d) * perSecond, 0.0, 1.0);
  return At(s, whole, raw, false);
}

Position FinalPosition(const State& s) {
  const int legs = LegCount(s);
  return legs < 0 ? At(s, 0, 1.0, true) : At(s, legs - 1, 1.0, true);
}

Tween Pool::Add(std::unique_ptr<Driver> driver, float duration, Object* target) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(std::make_unique<State>());
  }
  State& s = *slots_[index];
  s.id = nextId_++;
  s.alive = true;
  s.duration = duration > 0 ? duration : 0;  // also turns NaN into 0
  s.driver = std::move(driver);
  if (target) {
    s.hasTarget = true;
    s.target = Ref<Object>(target);
    s.key = target;
  }
  order_.push_back(index);
  return Tween(weak_from_this(), index, s.id);
}

State* Pool::Find(std::uint32_t index, std::uint64_t id) {
  if (id == 0 || index >= slots_.size()) return nullptr;
  State* s = slots_[index].get();
  return s->id == id ? s : nullptr;
}

bool Pool::IsLive(const State& s) { return s.alive && (!s.hasTarget || s.target.alive()); }

void Pool::Advance(float scaledDt, float realDt) {
  Settle();
  ++depth_;
  // Tweens made by callbacks during this pass are appended past `n` and take
  // their first step in the next frame; ended ones stay in place until the
  // sweep, so indices hold still while callbacks run.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    State& s = *slots_[order_[i]];
    if (s.alive) Step(s, s.realTime ? realDt : scaledDt);
  }
  --depth_;
  Settle();
}

void Pool::Step(State& s, float dt) {
  Object* target = nullptr;
  if (s.hasTarget && !(target = s.target.get())) {  // the target is gone: end without a sound
    End(s);
    return;
  }
  if (!s.started) {
    s.waited += dt;
    if (s.waited + kTimeSlack < s.delay) return;
    // What is left of this frame after the delay counts toward the tween.
    dt = static_cast<float>(std::max(0.0, s.waited - s.delay));
    if (!EnsureStarted(s, target)) return;
  }
  s.elapsed += dt;
  const Position pos = Locate(s);
  if (s.driver) {
    s.driver->Apply(target, pos.t, pos.cycles);
    if (s.driver->CallsOut() && !StillLive(s, target)) return;
  }
  // Callbacks added by a step callback first run on the next step.
  std::size_t count = s.onStep.size();
  for (auto it = s.onStep.begin(); count > 0; ++it, --count) {
    (*it)();
    if (!StillLive(s, target)) return;
  }
  if (pos.finished) {
    auto callbacks = std::move(s.onComplete);
    s.onComplete.clear();
    End(s);
    for (auto& cb : callbacks) {
      cb();
      if (s.hasTarget && !s.target.alive()) break;
    }
  }
}

bool Pool::EnsureStarted(State& s, Object*& target) {
  if (s.started) return true;
  s.started = true;
  if (s.driver) {
    s.driver->Capture(target);
    if (s.driver->CallsOut()) return StillLive(s, target);
  }
  return true;
}

bool Pool::StillLive(State& s, Object*& target) {
  if (s.alive && s.hasTarget) target = s.target.get();
  if (s.alive && (!s.hasTarget || target)) return true;
  End(s);
  return false;
}

void Pool::End(State& s) {
  if (!s.alive) return;
  s.alive = false;
  ++ended_;
}

void Pool::Kill(State& s, bool complete) {
  if (!s.alive) return;
  if (complete && IsLive(s)) {
    ++depth_;
    Object* target = s.target.get();
    if (EnsureStarted(s, target)) {
      const Position p = FinalPosition(s);
      End(s);  // first, so that a setter that kills this tween again is harmless
      if (s.driver) s.driver->Apply(target, p.t, p.cycles);
    }
    --depth_;
  }
  End(s);
  Settle();
}

int Pool::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  int killed = 0;
  ++depth_;
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    State& s = *slots_[order_[i]];
    if (!s.alive || s.key != target) continue;
    if (IsLive(s)) ++killed;
    Kill(s, complete);
  }
  --depth_;
  Settle();
  return killed;
}

int Pool::KillAll(bool complete) {
  int killed = 0;
  ++depth_;
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    State& s = *slots_[order_[i]];
    if (!s.alive) continue;
    if (IsLive(s)) ++killed;
    Kill(s, complete);
  }
  --depth_;
  Settle();
  return killed;
}

void Pool::Clear() {
  for (std::uint32_t index : order_) End(*slots_[index]);
  clearPending_ = true;
  Settle();
}

bool Pool::IsTweening(const Object* target) const {
  if (!target) return false;
  for (std::uint32_t index : order_) {
    const State& s = *slots_[index];
    if (s.key == target && IsLive(s)) return true;
  }
  return false;
}

std::size_t Pool::ActiveCount() const {
  std::size_t n = 0;
  for (std::uint32_t index : order_)
    if (IsLive(*slots_[index])) ++n;
  return n;
}

void Pool::Settle() {
  if (depth_ > 0) return;
  Sweep();
  if (clearPending_) {
    clearPending_ = false;
    ReleaseAll();
  }
}

void Pool::Sweep() {
  if (ended_ == 0) return;
  ended_ = 0;
  std::vector<std::uint32_t> released;
  std::size_t kept = 0;
  for (std::uint32_t index : order_) {
    if (slots_[index]->alive)
      order_[kept++] = index;
    else
      released.push_back(index);
  }
  order_.resize(kept);
  // Dropping a record destroys its callbacks and whatever they captured; that
  // may run user code, which must find the lists consistent.
  ++depth_;
  for (std::uint32_t index : released) *slots_[index] = State{};
  --depth_;
  free_.insert(free_.end(), released.begin(), released.end());
}

void Pool::ReleaseAll() {
  ++depth_;
  auto slots = std::move(slots_);
  slots_ = decltype(slots_)();
  order_ = decltype(order_)();
  free_ = decltype(free_)();
  ended_ = 0;
  slots.clear();
  --depth_;
}

}  // namespace tween_detail
