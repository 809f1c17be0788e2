#include "platform/engine/engine.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/routine.h"
#include "platform/engine/content.h"
#include "platform/engine/json_fields.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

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
  active_.reset();
  persistent_.reset();
  templates_.reset();
  systemOrder_.clear();
  systems_.clear();
  if (current == this) current = nullptr;
}

Engine& Engine::Current() { return *current; }
bool Engine::HasCurrent() { return current != nullptr; }

// ---------------- nodes ----------------

Node* Engine::CreateNode(const std::string& name, Node* parent) {
  auto n = std::make_shared<Node>(name);
  Node* raw = n.get();
  if (parent) {
    raw->scene_ = nullptr;
    parent->children_.push_back(n);
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
  } else {
    active_->AddRoot(std::move(n));
  }
  return raw;
}

void Engine::DontDestroyOnLoad(Node* n) {
  if (!n) return;
  Node* root = n->Root();
  root->survivesLoads = true;
  if (root->scene_ == active_.get()) {
    auto p = active_->TakeRoot(root);
    if (p) persistent_->AddRoot(std::move(p));
  }
}

void Engine::Destroy(Object* obj, float delay) {
  if (!obj || obj->IsDestroyed()) return;
  Ref<Object> r(obj);
  if (delay > 0)
    timedDestroy_.push_back({r, time_.time + delay});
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
    n->ForEachInSubtree([](Node& x) {
      x.MarkDestroyed();
      for (auto& c : x.components_) c->MarkDestroyed();
    });
    std::shared_ptr<Node> keep;
    if (n->parent_) {
      auto& sib = n->parent_->children_;
      for (auto it = sib.begin(); it != sib.end(); ++it)
        if (it->get() == n) {
          keep = *it;
          sib.erase(it);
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
  std::erase_if(live_, [](Component* c) { return c->IsDestroyed(); });
  // Swap out first: destructors must not see a half-cleared list.
  auto dead = std::move(graveyard_);
  graveyard_.clear();
  dead.clear();
}

Node* Engine::FindNode(std::string_view name) {
  Node* found = nullptr;
  for (Scene* s : {active_.get(), persistent_.get()})
    for (auto& r : s->Roots()) {
      if (found) return found;
      if (!r->IsDestroyed()) found = r->FindInSubtree(name);
    }
  return found;
}

void Engine::ForEachLoadedNode(const std::function<void(Node&)>& fn) {
  active_->ForEachNode(fn);
  persistent_->ForEachNode(fn);
}

// ---------------- activation ----------------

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

// ---------------- cloning ----------------

void Engine::CloneInto(const Node* src, Node* dst, std::map<const Object*, Object*>& map,
                       std::vector<std::pair<const Component*, Component*>>& comps) {
  dst->name = src->name;
  dst->tag = src->tag;
  dst->layer = src->layer;
  dst->activeSelf_ = src->activeSelf_;
  dst->localPosition_ = src->localPosition_;
  dst->localRotation_ = src->localRotation_;
  dst->localScale_ = src->localScale_;
  map[src] = dst;
  for (auto& c : src->components_) {
    if (c->IsDestroyed()) continue;
    std::string type = TypeRegistry::Get().NameOf(*c);
    auto copy = TypeRegistry::Get().Make(type);
    if (!copy) {
      Log::Warning("Cannot clone unregistered component " + c->TypeName() + " on " + src->name);
      continue;
    }
    copy->enabled_ = c->enabled_;
    dst->AttachComponent(copy);
    map[c.get()] = copy.get();
    comps.emplace_back(c.get(), copy.get());
  }
  for (auto& ch : src->children_) {
    if (ch->IsDestroyed()) continue;
    auto n = std::make_shared<Node>(ch->name);
    n->parent_ = dst;
    dst->children_.push_back(n);
    CloneInto(ch.get(), n.get(), map, comps);
  }
}

std::shared_ptr<Node> Engine::CloneDetached(const Node* source) {
  if (!source || source->IsDestroyed()) return nullptr;
  auto root = std::make_shared<Node>(source->name);
  std::map<const Object*, Object*> map;
  std::vector<std::pair<const Component*, Component*>> comps;
  CloneInto(source, root.get(), map, comps);
  // Copy the authored fields; references into the source subtree point into the copy.
  for (auto& [from, to] : comps) {
    std::vector<Object*> tape;
    JsonWriter w([&](Object* o) -> Json {
      if (!o) return nullptr;
      tape.push_back(o);
      return Json{{"$tape", tape.size() - 1}};
    });
    const_cast<Component*>(from)->Reflect(w);
    JsonReader r(w.Result(), "", [&](const Json& j, RefSlot& slot) -> std::string {
      Object* o = tape[j["$tape"].get<std::size_t>()];
      auto it = map.find(o);
      if (it != map.end()) o = it->second;
      slot.Set(o);
      return "";
    });
    to->Reflect(r);
    to->OnCloned(*from);
  }
  return root;
}

Node* Engine::Instantiate(const Node* source, Node* parent) {
  auto root = CloneDetached(source);
  if (!root) return nullptr;
  Node* raw = root.get();
  if (parent) {
    parent->children_.push_back(root);
    raw->parent_ = parent;
    // Poses read while the copy stood alone are stale under its new parent.
    raw->MarkTransformDirty();
    Scene* s = parent->scene_;
    raw->ForEachInSubtree([s](Node& x) { x.scene_ = s; });
  } else {
    active_->AddRoot(root);
  }
  if (raw->IsActive() && raw->scene_ && !raw->scene_->IsTemplateStore()) ActivateSubtree(raw);
  return raw;
}

Node* Engine::Instantiate(const Node* source, Vec3 position, Quat rotation, Node* parent) {
  if (!source || source->IsDestroyed()) return nullptr;
  // Place before the scripts are created so that OnCreate sees the final pose.
  bool wasActive = source->activeSelf_;
  const_cast<Node*>(source)->activeSelf_ = false;
  Node* n = Instantiate(source, parent);
  const_cast<Node*>(source)->activeSelf_ = wasActive;
  if (!n) return nullptr;
  n->SetPosition(position);
  n->SetRotation(rotation);
  if (wasActive) n->SetActive(true);
  return n;
}

// ---------------- scenes ----------------

void Engine::SetContentRoot(std::filesystem::path root) {
  contentRoot_ = std::move(root);
  buildList_.clear();
  templateByFile_.clear();
  templates_ = std::make_unique<Scene>("Templates", -1, true);
}

const std::vector<std::string>& Engine::BuildList() {
  if (!buildList_.empty()) return buildList_;
  auto path = contentRoot_ / "scenes" / "build.json";
  std::ifstream in(path);
  if (!in) throw ContentError(path.string() + ": cannot open the scene list");
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    throw ContentError(path.string() + ": /scenes: expected a list of scene files");
  for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
    if (!j["scenes"][i].is_string())
      throw ContentError(path.string() + ": /scenes/" + std::to_string(i) + ": expected a file name");
    buildList_.push_back(j["scenes"][i].get<std::string>());
  }
  return buildList_;
}

void Engine::LoadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Engine::UnloadActiveScene() {
  for (auto* s : OrderedSystems()) s->SceneUnloading();
  for (auto& r : std::vector<std::shared_ptr<Node>>(active_->Roots())) DestroyNow(r.get());
  pendingStart_.clear();
  ReleaseGraveyard();
}

void Engine::LoadSceneNow(int buildIndex) {
  const auto& list = BuildList();
  if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size()))
    throw ContentError("scenes/build.json: no scene with build index " + std::to_string(buildIndex));
  // Parse first: a broken file leaves the running scene alone.
  auto roots = content::LoadSceneFile(*this, list[buildIndex]);
  UnloadActiveScene();
  active_ = std::make_unique<Scene>(list[buildIndex], buildIndex);
  for (auto& r : roots) active_->AddRoot(r);
  for (auto& r : roots)
    if (!r->IsDestroyed() && r->activeSelf_) ActivateSubtree(r.get());
  for (auto* s : OrderedSystems()) s->SceneLoaded();
}

void Engine::NewEmptyScene(const std::string& name) {
  UnloadActiveScene();
  active_ = std::make_unique<Scene>(name, -1);
}

Node* Engine::Template(const std::string& file) {
  auto it = templateByFile_.find(file);
  if (it != templateByFile_.end()) return it->second;
  auto root = content::LoadPrefabFile(*this, file);
  Node* raw = root.get();
  templates_->AddRoot(root);
  templateByFile_[file] = raw;
  return raw;
}

// ---------------- the frame ----------------

std::vector<EngineSystem*> Engine::OrderedSystems() {
  if (systemOrder_.size() != systems_.size()) {
    systemOrder_.clear();
    for (auto& [k, s] : systems_) systemOrder_.push_back(s.get());
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
  }
  return systemOrder_;
}

void Engine::Tick(float realDt) {
  if (paused_ || quitting_) return;
  realDt = std::clamp(realDt, 0.f, time_.maximumDeltaTime);
  time_.frameCount++;
  Routine::frameClock = time_.frameCount;
  time_.unscaledDeltaTime = realDt;
  time_.deltaTime = realDt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup += realDt;

  // 1. input
  for (auto* s : OrderedSystems()) s->PollInput();
  // 2. pending starts
  RunPendingStarts();
  // 3. physics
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
    ForEachLive(&Component::OnPhysicsStep);
    for (auto* s : OrderedSystems()) s->PhysicsStep(step);
    time_.inPhysicsStep = false;
    ++steps;
  }
  // 4. per-frame hooks
  ForEachLive(&Component::OnFrame);
  for (auto* s : OrderedSystems()) s->Frame(time_.deltaTime, time_.unscaledDeltaTime);
  // 5. routines
  {
    std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = live_[i];
      if (c->IsDestroyed() || c->routines_.empty()) continue;
      if (!c->node_ || !c->node_->IsActive()) continue;
      c->StepRoutines(time_.deltaTime, time_.unscaledDeltaTime);
    }
  }
  // 6. tweens and delayed calls
  for (auto* s : OrderedSystems()) s->Tweens(time_.deltaTime, time_.unscaledDeltaTime);
  // 7. late frame
  ForEachLive(&Component::OnLateFrame);
  // 8. destruction and scene load
  EndOfFrame();
  // 9. render
  for (auto* s : OrderedSystems()) s->Render();
}

void Engine::EndOfFrame() {
  auto pending = std::move(pendingDestroy_);
  pendingDestroy_.clear();
  for (auto& r : pending)
    if (Object* o = r.get()) DestroyNow(o);
  if (!timedDestroy_.empty()) {
    auto timed = std::move(timedDestroy_);
    timedDestroy_.clear();
    for (auto& t : timed) {
      if (!t.obj) continue;
      if (t.dueTime <= time_.time + 1e-9)
        DestroyNow(t.obj.get());
      else
        timedDestroy_.push_back(t);
    }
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
  std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    if (!c->IsDestroyed()) c->OnQuit();
  }
  quitting_ = true;
  for (Scene* s : {active_.get(), persistent_.get()})
    for (auto& r : std::vector<std::shared_ptr<Node>>(s->Roots())) DestroyNow(r.get());
  ReleaseGraveyard();
}
