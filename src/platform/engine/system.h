#pragma once
/// An engine service that takes part in the frame (input, physics,
/// navigation, tweens, rendering, ...). Services are owned by the engine and
/// created on first use. Code reaches a service one way, `T::Get()` (or
/// `T::Find()` where it may be gone), through `EngineService<T>` below.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Frame step 1: read the platform's input.
  virtual void PollInput() {}
  /// One physics world step of `dt` scaled seconds (after the scripts' OnPhysicsStep).
  virtual void PhysicsStep(float dt) {}
  /// After the scripts' OnFrame: agents, camera blend, particles.
  virtual void Frame(float scaledDt, float realDt) {}
  /// After the routines: tweens and delayed calls.
  virtual void Tweens(float scaledDt, float realDt) {}
  /// After OnLateFrame and end-of-frame destruction.
  virtual void Render() {}
  /// The active scene is about to be destroyed for a scene load.
  virtual void SceneUnloading() {}
  /// A scene has been loaded and its scripts created.
  virtual void SceneLoaded() {}
  /// Runs the order in which services are stepped within a phase (lower first).
  virtual int Order() const { return 0; }
};

/// The one way to reach engine service T: `T::Get()` makes it on first use,
/// `T::Find()` returns none when there is no engine or no such service (what
/// components want while they are torn down). Defined in engine.h.
template <class T>
class EngineService : public EngineSystem {
 public:
  static T& Get();
  static T* Find();
};
