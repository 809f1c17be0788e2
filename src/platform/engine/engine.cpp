#include "platform/engine/engine.h"

#include <algorithm>
#include <atomic>

#include "core/routine.h"

// The frame (Tick and its end), the engine's lifetime and destruction.
// Activation, cloning, scene loading and templates live beside this file.

namespace {
Engine* current = nullptr;
}

Engine::Engine() {
  active_ = std::make_unique<Scene>("Empty", -1);
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  templates_ = std::make_unique<Scene>("Templates", -1, true);
  contentRoot_ = STILLSHOT_DEFAULT_CONTENT;
  current = this;
}

Engine::~Engine() {
  // Tear down scenes first so that components can still reach the engine's
  // services in their OnDisable.
  if (!quitting_) {
    quitting_ = true;
  }
  for (Scene* s : {active_.get(), persistent_.get()})
    for (auto& r : std::vector<std::shared_ptr<Node>>(s->Roots())) DestroyNow(r.get());
  ReleaseGraveyard();
  preloaded_.clear();
  active_.reset();
  persistent_.reset();
  templates_.reset();
  systemOrder_.clear();
  systems_.clear();
  systemByType_.clear();
  if (current == this) current = nullptr;
}

std::size_t engine_detail::NewServiceTypeNumber() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

Engine& Engine::Current() { return *current; }

void Engine::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (auto& [type, s] : systems_) s->PauseChanged(paused);
}

bool Engine::HasCurrent() { return current != nullptr; }

void Engine::Destroy(Object* obj, float delay) {
  if (!obj || obj->IsDestroyed()) return;
  Ref<Object> r(obj);
  if (delay > 0)
    timedDestroy_.Add(std::move(r), time_.time + delay);
  else
    pendingDestroy_.push_back(r);
}

void Engine::DestroyImmediate(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  DestroyNow(obj);
}

void Engine::DestroyNow(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  if (auto* n = dynamic_cast<Node*>(obj)) {
    if (n->IsActive() && n->scene_ && !n->scene_->IsTemplateStore()) DeactivateSubtree(n);
    n->ForEachInSubtree([this](Node& x) {
      x.MarkDestroyed();
      for (auto& c : x.components_) {
        c->MarkDestroyed();
        Unlist(c.get());
      }
    });
    std::shared_ptr<Node> keep;
    if (n->parent_) {
      n->LeaveTree();
      auto& sib = n->parent_->children_;
      // From the back: what goes is most often what came in last (bullets, effects).
      for (auto it = sib.rbegin(); it != sib.rend(); ++it)
        if (it->get() == n) {
          keep = *it;
          sib.erase(std::next(it).base());
          break;
        }
    } else if (n->scene_) {
      keep = n->scene_->TakeRoot(n);
    }
    if (keep) graveyard_.push_back(std::move(keep));
    return;
  }
  if (auto* c = dynamic_cast<Component*>(obj)) {
    Deactivate(c);
    c->MarkDestroyed();
    Unlist(c);
    Node* n = c->node_;
    if (n) {
      auto& list = n->components_;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
          graveyard_.push_back(*it);
          list.erase(it);
          break;
        }
    }
  }
}

void Engine::ReleaseGraveyard() {
  if (graveyard_.empty()) return;
  for (HookList* list : {&frameHooked_, &lateFrameHooked_, &physicsStepHooked_}) list->Tidy();
  if (routinedGone_ > 0) {
    std::erase_if(routined_, [](Component* c) { return c->IsDestroyed(); });
    routinedGone_ = 0;
  }
  // Swap out first: destructors must not see a half-cleared list.
  std::vector<std::shared_ptr<Object>> spare;
  std::vector<std::shared_ptr<Object>>& dead = releasing_.empty() ? releasing_ : spare;
  dead.swap(graveyard_);
  dead.clear();
}

const std::vector<EngineSystem*>& Engine::OrderedSystems() {
  if (systemsDirty_) {
    systemsDirty_ = false;
    systemOrder_.clear();
    for (auto& [k, s] : systems_) systemOrder_.push_back(s.get());
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->Slot() < b->Slot(); });
  }
  return systemOrder_;
}

void Engine::Tick(float realDt) {
  if (paused_ || quitting_) return;
  realDt = std::clamp(realDt, 0.f, time_.maximumDeltaTime);
  time_.frameCount++;
  Routine::frameClock = time_.frameCount;
  time_.unscaledDeltaTime = realDt;
  // A paused game's clock stands still; its scale is the time manager's.
  time_.deltaTime = gamePaused_ ? 0.f : realDt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup += realDt;

  // Every phase below asks again whether the game is paused: a pause (or a
  // resume) set by a script or a click takes effect from the next step on.
  // 1. input
  for (auto* s : OrderedSystems()) s->PollInput();
  // 2. pending starts
  RunPendingStarts();
  // 3. physics
  if (!gamePaused_) {
    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    while (time_.fixedDeltaTime > 0 && physicsAccumulator_ >= time_.fixedDeltaTime - 1e-9) {
      if (steps >= time_.maxPhysicsStepsPerFrame) {
        physicsAccumulator_ = 0;  // drop what cannot be caught up
        break;
      }
      float step = time_.fixedDeltaTime;
      physicsAccumulator_ -= step;
      time_.inPhysicsStep = true;
      ForEachLive(physicsStepHooked_, &Component::OnPhysicsStep);
      for (auto* s : OrderedSystems()) s->PhysicsStep(step);
      time_.inPhysicsStep = false;
      ++steps;
      if (gamePaused_) break;
    }
  }
  // 4. per-frame hooks
  ForEachLive(frameHooked_, &Component::OnFrame);
  for (auto* s : OrderedSystems())
    if (!gamePaused_ || s->RunsWhilePaused()) s->Frame(time_.deltaTime, time_.unscaledDeltaTime);
  // 5. routines, in creation order, as a walk of every live component would
  // visit them. What is created from here on waits for the next frame; a
  // routine started here is visited when its component comes later in that
  // order, but waits, as every new routine does, for the next frame.
  {
    const std::uint64_t bound = nextLiveSeq_;
    for (std::size_t i = 0; i < routined_.size(); ++i) {
      Component* c = routined_[i];
      if (c->liveSeq_ >= bound) break;
      if (c->IsDestroyed() || c->routines_.empty()) continue;
      if (!c->node_ || !c->node_->IsActive()) continue;
      if (gamePaused_ && !c->RunsWhilePaused()) continue;
      const std::size_t listed = routined_.size();
      c->StepRoutines(time_.deltaTime, time_.unscaledDeltaTime);
      // Components listed ahead of it during its step moved it down the list.
      if (routined_.size() != listed)
        i = static_cast<std::size_t>(
            std::lower_bound(routined_.begin(), routined_.end(), c->liveSeq_,
                             [](const Component* o, std::uint64_t seq) { return o->liveSeq_ < seq; }) -
            routined_.begin());
    }
  }
  // 6. tweens and delayed calls
  if (!gamePaused_)
    for (auto* s : OrderedSystems()) s->Tweens(time_.deltaTime, time_.unscaledDeltaTime);
  // 7. late frame
  ForEachLive(lateFrameHooked_, &Component::OnLateFrame);
  // 8. destruction and scene load
  EndOfFrame();
  // 9. render
  for (auto* s : OrderedSystems()) s->Render();
}

void Engine::EndOfFrame() {
  destroying_.swap(pendingDestroy_);
  for (auto& r : destroying_)
    if (Object* o = r.get()) DestroyNow(o);
  destroying_.clear();
  if (!timedDestroy_.empty()) {
    timedDestroy_.TakeDue(time_.time, destroying_);
    for (auto& r : destroying_)
      if (Object* o = r.get()) DestroyNow(o);
    destroying_.clear();
  }
  ReleaseGraveyard();
  if (pendingLoad_) {
    int index = *pendingLoad_;
    pendingLoad_.reset();
    LoadSceneNow(index);
  }
}

void Engine::Quit() {
  if (quitting_) return;
  // In creation order. The scenes hold every created component; a list of
  // them kept for this once would be swept of the dead at every frame's end,
  // touching every component of the level.
  std::vector<Component*> created;
  for (Scene* s : {active_.get(), persistent_.get()})
    for (auto& r : s->Roots())
      r->ForEachInSubtree([&](Node& n) {
        for (auto& c : n.components_)
          if (c->created_ && !c->IsDestroyed()) created.push_back(c.get());
      });
  std::sort(created.begin(), created.end(),
            [](const Component* a, const Component* b) { return a->liveSeq_ < b->liveSeq_; });
  for (Component* c : created)
    if (!c->IsDestroyed()) c->OnQuit();
  quitting_ = true;
  for (Scene* s : {active_.get(), persistent_.get()})
    for (auto& r : std::vector<std::shared_ptr<Node>>(s->Roots())) DestroyNow(r.get());
  ReleaseGraveyard();
}
