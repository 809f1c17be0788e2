/*
 * Each call locks the weak pool pointer and finds its record again by slot and id, so edits reach
 * the pool's own state and a stale handle does nothing.
 */
#include "platform/tween/tween.h"

#include <algorithm>

#include "platform/tween/tween_pool.h"

using tween_detail::Pool;
using tween_detail::State;

template <class F>
Tween& Tween::Edit(F&& edit) {
  // An ended record can still be found until the pool sweeps it, hence the test of `alive`.
  if (auto pool = pool_.lock())
    if (State* s = pool->Find(index_, id_); s && s->alive) edit(*s);
  return *this;
}

bool Tween::IsActive() const {
  auto pool = pool_.lock();
  if (!pool) return false;
  State* s = pool->Find(index_, id_);
  return s && Pool::IsLive(*s);
}

void Tween::Kill(bool complete) {
  if (auto pool = pool_.lock())
    if (State* s = pool->Find(index_, id_)) pool->Kill(*s, complete);
}

Tween& Tween::SetEase(Ease ease) {
  return Edit([&](State& s) { s.ease = ease; });
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  return Edit([&](State& s) {
    // -5 becomes -1 (endless); 0 is stored as is and plays as one leg.
    s.loops = loops < 0 ? -1 : loops;
    s.loopType = type;
  });
}

Tween& Tween::SetDelay(float seconds) {
  // NaN fails the comparison and becomes 0.
  return Edit([&](State& s) { s.delay = seconds > 0 ? seconds : 0; });
}

Tween& Tween::SetRealTime(bool realTime) {
  return Edit([&](State& s) { s.realTime = realTime; });
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  return Edit([&](State& s) {
    if (callback) s.onComplete.push_back(std::move(callback));
  });
}

Tween& Tween::OnStep(std::function<void()> callback) {
  return Edit([&](State& s) {
    // Calling an empty function would throw during the step.
    if (callback) s.onStep.push_back(std::move(callback));
  });
}
