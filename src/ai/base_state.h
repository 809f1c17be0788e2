#pragma once
/// The shape of an enemy AI state. States are plain objects owned by the
/// enemy's `StateManager`, not scripts: each receives the manager on every
/// call and reaches the enemy's other scripts through it.
class StateManager;

class BaseState {
 public:
  virtual ~BaseState() = default;

  /// Set by a state when it is entered and cleared when it is left; nothing
  /// in the game reads it, it shows an inspector which state runs.
  bool isActive = false;

  virtual void EnterState(StateManager& enemy) = 0;
  virtual void UpdateState(StateManager& enemy) = 0;
  virtual void ExitState(StateManager& enemy) = 0;
};
