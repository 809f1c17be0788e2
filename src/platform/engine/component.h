#pragma once
/// Components and scripts. A script is a component with hooks, all optional:
///   OnCreate      at creation (when its node is first active)
///   OnStart       before its first frame
///   OnFrame       every frame
///   OnLateFrame   every frame, after all per-frame work
///   OnPhysicsStep every physics step
///   OnEnable      whenever it becomes enabled and active (engine services use it)
///   OnDisable     when it is disabled, its node deactivated, or it is destroyed
///   OnQuit        when the application quits
/// A disabled script, or one on an inactive node, gets no frame hooks.
#include <cstdint>
#include <string>
#include <vector>

#include "core/object.h"
#include "core/ref.h"
#include "core/routine.h"
#include "platform/engine/fields.h"

class Node;
class Engine;

/// Handle of a running routine, for stopping it.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Component : public Object {
 public:
  ~Component() override;

  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnQuit() {}

  /// The frame hooks, as bits: which a component's type has its own of.
  enum Hook : std::uint8_t { kHookFrame = 1, kHookLateFrame = 2, kHookPhysicsStep = 4, kEveryHook = 7 };

  /// Whether its OnStart, OnFrame, OnLateFrame and routines run while the
  /// game is paused (the pause overlay's own script); others wait.
  virtual bool RunsWhilePaused() const { return false; }

  /// Declares the authored fields (see fields.h).
  virtual void Reflect(Fields& f) {}
  /// After a clone has copied the reflected fields from `source`; engine
  /// components copy state that is not authored (built meshes, curves).
  virtual void OnCloned(const Component& source) {}

  /// The node this component is attached to (none only after destruction).
  Node* node() const { return node_; }
  Ref<Node> nodeRef() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, on an active node, and not destroyed.
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started_; }
  bool HasCreated() const { return created_; }

  /// The registered type name ("MoveJoystick"), or the C++ name if unregistered.
  std::string TypeName() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  /// Its OnFrame is never called again, whatever becomes of it (its other
  /// hooks go on): for a script whose frames are over while it stays in the
  /// scene, as a spent bullet waits, hidden, for its end. The engine walks
  /// the per-frame list without it, so thousands waiting cost nothing.
  void EndFrames();

  /// Starts a routine owned by this component. Its first step has already run.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  std::size_t RunningRoutines() const;

 private:
  friend class Engine;
  friend class Node;
  friend class HookList;
  struct RoutineEntry {
    std::uint64_t id;
    Routine routine;
    bool stopped = false;
  };
  void StepRoutines(float scaledDt, float realDt);
  void DropStoppedRoutines();

  Node* node_ = nullptr;  // the owning node outlives its components
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool hooksOn_ = false;  // OnEnable ran without a matching OnDisable
  bool framesEnded_ = false;  // EndFrames was called
  bool steppingRoutines_ = false;
  std::vector<RoutineEntry> routines_;
  // Its place in the engine's creation order, and whether the engine lists
  // it among the components that run routines.
  std::uint64_t liveSeq_ = 0;
  bool listedForRoutines_ = false;
  // Its place in each of the engine's frame-hook lists (frame, late frame,
  // physics step), or none.
  std::uint32_t hookPlace_[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};
};

/// Game scripts derive from Script; it is a Component with the scene
/// primitives that the service accessor needs.
class Script : public Component {
 public:
  template <class T>
  static Ref<T> FindFirstActive();
  template <class T>
  static Ref<T> CreateSurvivingHolder(const std::string& name);
};

#include "core/singleton.h"

/// Base of the game's services: `class GameManager : public Service<GameManager>`.
template <class T>
using Service = SingletonOf<T, Script>;
