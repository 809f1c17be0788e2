#include <functional>

#include "platform/engine/engine.h"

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
    live_.push_back(c);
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

void Engine::Deactivate(Component* c) {
  if (!c->hooksOn_) return;
  c->hooksOn_ = false;
  c->OnDisable();
}

void Engine::ActivateSubtree(Node* n) {
  // Collect first: OnCreate may add nodes or components.
  std::vector<Ref<Component>> comps;
  std::function<void(Node&)> walk = [&](Node& x) {
    if (x.IsDestroyed() || !x.activeSelf_) return;
    for (auto& c : x.components_) comps.emplace_back(c.get());
    for (std::size_t i = 0; i < x.children_.size(); ++i) walk(*x.children_[i]);
  };
  walk(*n);
  for (auto& r : comps)
    if (Component* c = r.get()) Activate(c);
}

void Engine::DeactivateSubtree(Node* n) {
  std::vector<Ref<Component>> comps;
  std::function<void(Node&)> walk = [&](Node& x) {
    if (x.IsDestroyed() || !x.activeSelf_) return;
    for (auto& c : x.components_) comps.emplace_back(c.get());
    for (std::size_t i = 0; i < x.children_.size(); ++i) walk(*x.children_[i]);
  };
  // The node itself may already be flagged inactive; walk it regardless.
  bool self = n->activeSelf_;
  n->activeSelf_ = true;
  walk(*n);
  n->activeSelf_ = self;
  for (auto& r : comps)
    if (Component* c = r.get()) {
      Deactivate(c);
      c->StopAllRoutines();
    }
}

void Engine::RunPendingStarts() {
  auto pending = std::move(pendingStart_);
  pendingStart_.clear();
  for (auto& r : pending) {
    Component* c = r.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_) continue;
    if (!c->hooksOn_) continue;  // disabled since: starts when enabled again
    c->started_ = true;
    c->OnStart();
  }
}

void Engine::ForEachLive(void (Component::*hook)()) {
  std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (c->IsDestroyed() || !c->hooksOn_ || !c->started_) continue;
    (c->*hook)();
  }
}
