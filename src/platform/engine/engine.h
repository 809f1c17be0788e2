#pragma once
/// The engine: scenes, the frame loop, time and the engine services.
///
/// The whole tick is `Engine::Tick`, and its order is what the game's timings
/// (two-frame waits, the one-frame ragdoll delay, the one-second result delay)
/// rely on:
///   1. poll input (services' PollInput)
///   2. run pending OnStarts (scripts created or enabled since the last frame)
///   3. physics: add the scaled frame time to the accumulator; while it holds
///      a physics step length: every script's OnPhysicsStep, then one world
///      step (services' PhysicsStep); at most Time::maxPhysicsStepsPerFrame
///   4. every script's OnFrame, then the services' Frame (agents, cameras, particles)
///   5. resume routines
///   6. advance tweens and delayed calls (services' Tweens)
///   7. every script's OnLateFrame
///   8. end-of-frame destroys (queued and timed), then a requested scene load
///   9. render (services' Render)
///
/// While the game is paused (SetGamePaused, the pause overlay) a frame still
/// runs, on real time only: input is polled and routed to the interface,
/// and steps 2, 4, 5 and 7 run only for components that RunWhilePaused
/// (the overlay's script) and services that RunWhilePaused (the interface's
/// click delivery); physics, the other scripts' hooks, their routines and
/// every tween wait where they are. Scaled time does not advance (dt is 0)
/// and the time scale is left as it was: only the time manager writes it.
/// Destruction, a requested scene load and the render run as usual.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/hook_list.h"
#include "platform/engine/node.h"
#include "platform/engine/scene.h"
#include "platform/engine/system.h"
#include "platform/engine/time.h"
#include "platform/engine/timed_destroys.h"

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process (tests make one per test).
  static Engine& Current();
  static bool HasCurrent();

  Time& time() { return time_; }

  // ---- nodes ----
  /// A new active node in the active scene (under `parent` if given).
  Node* CreateNode(const std::string& name, Node* parent = nullptr);
  /// Destroys a node or component at the end of this frame, or after
  /// `delay` seconds of scaled time.
  void Destroy(Object* obj, float delay = 0);
  /// Destroys at once: handles read none from now on. Memory is released at
  /// the end of the frame, so a caller further up the stack stays safe.
  void DestroyImmediate(Object* obj);
  void DontDestroyOnLoad(Node* n);
  /// Deep copy of `source` (a template or a scene node) with references
  /// inside the copy remapped to the copy; a root of the active scene unless
  /// `parent` is given. Scripts in the copy are created at once.
  Node* Instantiate(const Node* source, Node* parent = nullptr);
  Node* Instantiate(const Node* source, Vec3 position, Quat rotation, Node* parent = nullptr);
  /// A copy of `source` that belongs to no scene yet and has no script created.
  std::shared_ptr<Node> CloneDetached(const Node* source);
  /// A node in no scene, its storage reused from destroyed nodes when there
  /// are any (see storage.h); `withChildren` when it will have children.
  /// Every node the engine makes comes from here.
  static std::shared_ptr<Node> NewNode(std::string_view name, bool withChildren = false);
  template <class T>
  T* Instantiate(const T* sourceComponent, Node* parent = nullptr);

  /// First T on an active node (or any node) of the loaded scenes, hierarchy order.
  template <class T>
  T* FindFirst(bool includeInactive = false);
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false);
  /// First node of this name in the loaded scenes (active or not).
  Node* FindNode(std::string_view name);
  void ForEachLoadedNode(const std::function<void(Node&)>& fn);

  // ---- scenes ----
  void SetContentRoot(std::filesystem::path root);
  const std::filesystem::path& ContentRoot() const { return contentRoot_; }
  /// Scene files by build index, from scenes/build.json.
  const std::vector<std::string>& BuildList();
  /// Loads the scene at the end of this frame.
  void LoadScene(int buildIndex);
  /// Loads the scene now (start-up and tests). Throws ContentError on bad content.
  void LoadSceneNow(int buildIndex);
  /// Reads a scene's file, with every prefab and level it names, before its
  /// load: its nodes wait, in no scene and not activated, for the next
  /// LoadSceneNow of that index, which takes them instead of reading the
  /// file (a later load reads it afresh). Made for the start, where the
  /// window takes a while: it may run on another thread while nothing else
  /// uses this engine. A file that fails is left for its load to report.
  void PreloadScene(int buildIndex);
  /// Replaces the active scene by an empty one (tests build scenes in code).
  void NewEmptyScene(const std::string& name = "Test");
  Scene& ActiveScene() { return *active_; }
  Scene& PersistentScene() { return *persistent_; }
  int ActiveSceneIndex() const { return active_->BuildIndex(); }
  bool SceneLoadPending() const { return pendingLoad_.has_value(); }

  /// A template (prefab file relative to the content root), parsed once.
  Node* Template(const std::string& file);
  /// The file the template holding `node` was parsed from, "" when `node` is
  /// not part of a template (messages about a template name its file).
  std::string TemplateFile(const Node* node) const;
  Scene& TemplateStore() { return *templates_; }

  // ---- the frame ----
  /// Runs one frame of `realDt` real seconds.
  void Tick(float realDt);
  /// Runs every script's OnQuit, then tears the scenes down.
  void Quit();
  bool IsQuitting() const { return quitting_; }
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  /// While paused (the app is in the background) Tick does nothing.
  /// Services hear of it (the sound stops with the frames).
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  /// The game's pause (see the frame order above): frames go on, game time
  /// stands still. Takes effect from the next phase of the frame it is set in.
  void SetGamePaused(bool paused) { gamePaused_ = paused; }
  bool GamePaused() const { return gamePaused_; }

  // ---- services ----
  /// The service of type T, made on first use.
  template <class T>
  T& System();
  template <class T>
  T* FindSystem();
  /// Installs a service (replacing one of the same type).
  template <class T>
  T& InstallSystem(std::unique_ptr<T> s);

  // Called by nodes and components as their state changes.
  void OnComponentAttached(Component* c);
  void OnActiveChanged(Node* n, bool nowActive);
  void OnEnabledChanged(Component* c);

 private:
  void Activate(Component* c);
  void Deactivate(Component* c);
  void ActivateSubtree(Node* n);
  /// The components of the active part of a subtree, appended to `out`.
  static void CollectSubtree(Node* n, std::vector<Ref<Component>>& out);
  void DeactivateSubtree(Node* n);
  void RunPendingStarts();
  void ForEachLive(const HookList& list, void (Component::*hook)());
  /// Takes a component being destroyed off the frame lists.
  void Unlist(Component* c);
  void EndOfFrame();
  void UnloadActiveScene();
  void DestroyNow(Object* obj);
  void ReleaseGraveyard();
  const std::vector<EngineSystem*>& OrderedSystems();
  struct CloneScratch;
  void CloneInto(const Node* src, Node* dst, CloneScratch& scratch);
  /// Ends a node whose last owner let go and keeps its storage for NewNode.
  struct NodeRetirer {
    void operator()(Node* n) const noexcept;
  };
  static void RetireNode(Node* n) noexcept;

  Time time_;
  double physicsAccumulator_ = 0;
  std::filesystem::path contentRoot_;
  std::vector<std::string> buildList_;
  std::unique_ptr<Scene> active_, persistent_, templates_;
  std::map<std::string, Node*> templateByFile_;
  std::uint64_t nextLiveSeq_ = 0;  // the creation order's next number
  // The created components that have ever started a routine, in creation
  // order: the routine phase walks these instead of every live component
  // (a level holds thousands, a handful run routines).
  std::vector<Component*> routined_;
  friend class Component;
  void ListForRoutines(Component* c);
  // The created components whose type has its own of each frame hook, in
  // the same order: most components (colliders, renderers, bones) have none.
  HookList frameHooked_{0}, lateFrameHooked_{1}, physicsStepHooked_{2};
  // Routined components destroyed since the list was last swept.
  std::size_t routinedGone_ = 0;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> pendingDestroy_;
  TimedDestroys timedDestroy_;
  std::vector<std::shared_ptr<Object>> graveyard_;
  // The other halves of the lists above (and of the components a subtree
  // activates), swapped in while one is worked through, so that every frame
  // reuses the same buffers.
  std::vector<Ref<Component>> startsRunning_, subtreeComponents_;
  std::vector<Ref<Object>> destroying_;
  std::vector<std::shared_ptr<Object>> releasing_;
  std::optional<int> pendingLoad_;
  int preloadedIndex_ = -1;
  std::vector<std::shared_ptr<Node>> preloaded_;
  std::map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
  // The same services by their type's lookup number: scripts reach services
  // many times a frame, and the map compares type names.
  std::vector<EngineSystem*> systemByType_;
  std::vector<EngineSystem*> systemOrder_;  // by SystemSlot
  bool systemsDirty_ = false;
  bool quitting_ = false, quitRequested_ = false, paused_ = false, gamePaused_ = false;
  bool inTick_ = false;
};

// ---- templates ----

template <class T>
T* Engine::Instantiate(const T* sourceComponent, Node* parent) {
  if (!sourceComponent || !sourceComponent->node()) return nullptr;
  const Node* src = sourceComponent->node();
  // Find the index of the component on its node to pick its counterpart.
  std::size_t index = 0;
  for (auto& c : src->Components()) {
    if (c.get() == sourceComponent) break;
    ++index;
  }
  Node* copy = Instantiate(src, parent);
  if (!copy || index >= copy->Components().size()) return nullptr;
  return dynamic_cast<T*>(copy->Components()[index].get());
}

template <class T>
T* Engine::FindFirst(bool includeInactive) {
  T* found = nullptr;
  auto visit = [&](Scene& s) {
    for (auto& root : s.Roots()) {
      if (found) return;
      if (root->IsDestroyed()) continue;
      found = root->template GetComponentInChildren<T>(includeInactive);
    }
  };
  visit(*active_);
  if (!found) visit(*persistent_);
  return found;
}

template <class T>
std::vector<T*> Engine::FindAll(bool includeInactive) {
  std::vector<T*> out;
  for (Scene* s : {active_.get(), persistent_.get()})
    for (auto& root : s->Roots()) {
      if (root->IsDestroyed()) continue;
      for (T* t : root->template GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
  return out;
}

template <class T>
T& Engine::System() {
  if (T* s = FindSystem<T>()) return *s;
  return InstallSystem(std::make_unique<T>());
}

namespace engine_detail {
/// A number of its own for each service type, from 0, as each is first asked for.
std::size_t NewServiceTypeNumber();
template <class T>
std::size_t ServiceTypeNumber() {
  static const std::size_t number = NewServiceTypeNumber();
  return number;
}
}  // namespace engine_detail

template <class T>
T* Engine::FindSystem() {
  const std::size_t i = engine_detail::ServiceTypeNumber<T>();
  return i < systemByType_.size() ? static_cast<T*>(systemByType_[i]) : nullptr;
}

template <class T>
T& Engine::InstallSystem(std::unique_ptr<T> s) {
  T* raw = s.get();
  const std::size_t i = engine_detail::ServiceTypeNumber<T>();
  if (i >= systemByType_.size()) systemByType_.resize(i + 1, nullptr);
  systemByType_[i] = raw;
  systems_[std::type_index(typeid(T))] = std::move(s);
  // Re-sorted when the next phase starts, so that a phase that is walking the
  // list while a service is made keeps a valid list.
  systemsDirty_ = true;
  return *raw;
}

template <class T>
Ref<T> Script::FindFirstActive() {
  return Ref<T>(Engine::Current().FindFirst<T>(false));
}

template <class T>
Ref<T> Script::CreateSurvivingHolder(const std::string& name) {
  Engine& e = Engine::Current();
  Node* n = e.CreateNode(name);
  T* t = n->AddComponent<T>();
  e.DontDestroyOnLoad(n);
  return Ref<T>(t);
}

template <class T>
T& EngineService<T>::Get() {
  return Engine::Current().System<T>();
}

template <class T>
T* EngineService<T>::Find() {
  return Engine::HasCurrent() ? Engine::Current().FindSystem<T>() : nullptr;
}

/// Shorthands for scripts.
inline Engine& engine() { return Engine::Current(); }
inline Time& GameTime() { return Engine::Current().time(); }
inline void Destroy(Object* o, float delay = 0) { Engine::Current().Destroy(o, delay); }
