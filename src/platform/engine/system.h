#pragma once
/// The engine's services in the order `Engine::Tick` steps them within each
/// phase; a phase calls only the services that take part in it.
enum class SystemSlot {
  Input,           ///< PollInput: the pointer and keys of this frame
  Ui,              ///< PollInput: routes the pointer to widgets, after Input has it;
                   ///< Frame: layout; SceneLoaded / SceneUnloading: canvases
  Navigation,      ///< Frame: the crowd moves the agents after the scripts set destinations
  Physics,         ///< PhysicsStep: one world step after the scripts' OnPhysicsStep
  Tweens,          ///< Tweens: tweens and delayed calls
  Other,           ///< any service not named here (tests' spies)
  Animation,       ///< Frame: poses from what the agents and scripts did this frame
  VirtualCameras,  ///< Frame: the blend, after everything that moves what cameras follow
  Audio,           ///< Render: listener and voices where this frame left things, then the mix
  Render,          ///< Frame: particles; Render: the picture, last of all
};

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
  /// The engine stopped running frames (the app went to the background) or
  /// started again: what runs on its own (the sound card) stops or resumes.
  virtual void PauseChanged(bool paused) {}
  /// The active scene is about to be destroyed for a scene load.
  virtual void SceneUnloading() {}
  /// A scene has been loaded and its scripts created.
  virtual void SceneLoaded() {}
  /// Where this service stands in the frame order below.
  virtual SystemSlot Slot() const { return SystemSlot::Other; }
  /// Whether its Frame step runs while the game is paused (PollInput and
  /// Render always run; PhysicsStep and Tweens never do while paused).
  virtual bool RunsWhilePaused() const { return false; }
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
