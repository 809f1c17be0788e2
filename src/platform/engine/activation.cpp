#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

// When scripts are created, enabled, started and disabled: a script on an
// active node is created when it enters a scene, and its start is queued for
// the next frame's pending starts.

void Engine::OnComponentAttached(Component* c) {
  Node* n = c->node_;
  if (!n || !n->scene_ || n->scene_->IsTemplateStore()) return;
  if (n->IsActive()) Activate(c);
}

void Engine::OnActiveChanged(Node* n, bool nowActive) {
  if (!n->scene_ || n->scene_->IsTemplateStore()) return;
  if (nowActive)
    ActivateSubtree(n);
  else
    DeactivateSubtree(n);
}

void Engine::OnEnabledChanged(Component* c) {
  Node* n = c->node_;
  if (!n || !n->scene_ || n->scene_->IsTemplateStore() || !n->IsActive()) return;
  if (c->enabled_)
    Activate(c);
  else
    Deactivate(c);
}

void Engine::Activate(Component* c) {
  if (c->IsDestroyed() || !c->node_ || !c->node_->IsActive()) return;
  if (!c->created_) {
    c->created_ = true;
    c->liveSeq_ = nextLiveSeq_++;
    // Routines started before it was created run from now on.
    if (!c->routines_.empty()) ListForRoutines(c);
    const TypeRegistry::Info* type = TypeRegistry::Get().InfoOf(*c);
    const std::uint8_t hooks = type ? type->hooks : Component::kEveryHook;
    if ((hooks & Component::kHookFrame) && !c->framesEnded_) frameHooked_.Add(c);
    if (hooks & Component::kHookLateFrame) lateFrameHooked_.Add(c);
    if (hooks & Component::kHookPhysicsStep) physicsStepHooked_.Add(c);
    c->OnCreate();
    if (c->IsDestroyed() || !c->node_->IsActive()) return;
  }
  if (c->enabled_ && !c->hooksOn_) {
    c->hooksOn_ = true;
    c->OnEnable();
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      pendingStart_.push_back(Ref<Component>(c));
    }
  }
}

void Engine::ListForRoutines(Component* c) {
  if (c->listedForRoutines_) return;
  c->listedForRoutines_ = true;
  // Most often the newest: it goes at the back.
  auto at = std::upper_bound(routined_.begin(), routined_.end(), c->liveSeq_,
                             [](std::uint64_t seq, const Component* o) { return seq < o->liveSeq_; });
  routined_.insert(at, c);
}

void Engine::Unlist(Component* c) {
  for (HookList* list : {&frameHooked_, &lateFrameHooked_, &physicsStepHooked_}) list->Remove(c);
  if (c->listedForRoutines_) ++routinedGone_;
}

void Engine::Deactivate(Component* c) {
  if (!c->hooksOn_) return;
  c->hooksOn_ = false;
  c->OnDisable();
}

// Depth first, parents before children; inactive parts are left out.
void Engine::CollectSubtree(Node* n, std::vector<Ref<Component>>& out) {
  if (n->IsDestroyed() || !n->activeSelf_) return;
  for (auto& c : n->components_) out.emplace_back(c.get());
  for (std::size_t i = 0; i < n->children_.size(); ++i) CollectSubtree(n->children_[i].get(), out);
}

namespace {
/// Takes a subtree's entries off the shared list however its hooks end.
struct Truncate {
  std::vector<Ref<Component>>& list;
  std::size_t from;
  ~Truncate() { list.resize(from); }
};
}  // namespace

// The components of a subtree are collected first (OnCreate and OnDisable may
// add or remove nodes) onto one shared list: an activation that a hook sets
// off works above the entries of the one that runs it and takes them away
// again when done.

void Engine::ActivateSubtree(Node* n) {
  auto& comps = subtreeComponents_;
  const std::size_t from = comps.size();
  Truncate done{comps, from};
  CollectSubtree(n, comps);
  for (std::size_t i = from; i < comps.size(); ++i)
    if (Component* c = comps[i].get()) Activate(c);
}

void Engine::DeactivateSubtree(Node* n) {
  auto& comps = subtreeComponents_;
  const std::size_t from = comps.size();
  Truncate done{comps, from};
  // The node itself may already be flagged inactive; walk it regardless.
  bool self = n->activeSelf_;
  n->activeSelf_ = true;
  CollectSubtree(n, comps);
  n->activeSelf_ = self;
  for (std::size_t i = from; i < comps.size(); ++i)
    if (Component* c = comps[i].get()) {
      Deactivate(c);
      c->StopAllRoutines();
    }
}

void Engine::RunPendingStarts() {
  startsRunning_.swap(pendingStart_);
  for (std::size_t i = 0; i < startsRunning_.size(); ++i) {
    Component* c = startsRunning_[i].get();
    if (!c) continue;
    if (gamePaused_ && !c->RunsWhilePaused()) {
      pendingStart_.push_back(startsRunning_[i]);  // starts when play goes on
      continue;
    }
    c->startQueued_ = false;
    if (c->started_) continue;
    if (!c->hooksOn_) continue;  // disabled since: starts when enabled again
    c->started_ = true;
    c->OnStart();
  }
  startsRunning_.clear();
}

void Engine::ForEachLive(const HookList& list, void (Component::*hook)()) {
  // By index up to the size at the start: what a hook creates waits for the next frame.
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || c->IsDestroyed() || !c->hooksOn_ || !c->started_) continue;
    if (gamePaused_ && !c->RunsWhilePaused()) continue;
    (c->*hook)();
  }
}
