#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

Component::~Component() {
  for (auto& r : routines_) r.routine.Destroy();
}

Ref<Node> Component::nodeRef() const { return Ref<Node>(node_); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!IsDestroyed() && Engine::HasCurrent()) Engine::Current().OnEnabledChanged(this);
}

void Component::EndFrames() {
  if (framesEnded_) return;
  framesEnded_ = true;
  // Before its creation it is simply never listed.
  if (Engine::HasCurrent()) Engine::Current().frameHooked_.Remove(this);
}

bool Component::IsActiveAndEnabled() const {
  return !IsDestroyed() && enabled_ && node_ && !node_->IsDestroyed() && node_->IsActive();
}

std::string Component::TypeName() const {
  std::string n = TypeRegistry::Get().NameOf(*this);
  return n.empty() ? singleton_detail::PlainTypeName(typeid(*this)) : n;
}

namespace {
std::uint64_t nextRoutineId = 1;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (routine.Done() || IsDestroyed()) return {};
  std::uint64_t id = nextRoutineId++;
  routines_.push_back({id, std::move(routine), false});
  // The engine steps the routines of created components only; one not
  // created yet is listed when it is.
  if (created_ && !listedForRoutines_ && Engine::HasCurrent()) Engine::Current().ListForRoutines(this);
  return {id};
}

void Component::StopRoutine(RoutineHandle handle) {
  for (auto& r : routines_)
    if (r.id == handle.id) r.stopped = true;
  if (!steppingRoutines_) DropStoppedRoutines();
}

void Component::StopAllRoutines() {
  for (auto& r : routines_) r.stopped = true;
  if (!steppingRoutines_) DropStoppedRoutines();
}

std::size_t Component::RunningRoutines() const {
  std::size_t n = 0;
  for (auto& r : routines_)
    if (!r.stopped && !r.routine.Done()) ++n;
  return n;
}

void Component::StepRoutines(float scaledDt, float realDt) {
  if (routines_.empty()) return;
  steppingRoutines_ = true;
  // Index loop: a step may start new routines (appended, not stepped now).
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    if (routines_[i].stopped || IsDestroyed()) continue;
    // Move the routine out while it runs so that the vector may grow.
    Routine r = std::move(routines_[i].routine);
    bool alive = r.Step(scaledDt, realDt);
    routines_[i].routine = std::move(r);
    if (!alive) routines_[i].stopped = true;
  }
  steppingRoutines_ = false;
  DropStoppedRoutines();
}

void Component::DropStoppedRoutines() {
  std::erase_if(routines_, [](RoutineEntry& r) { return r.stopped || r.routine.Done(); });
}
