#pragma once
/// The last state of an enemy. In the frame of the kill it stops the AI and,
/// on a headshot, shows the popup and bursts the head; one frame later it
/// turns the body into a ragdoll, knocks the weapon loose, takes the enemy
/// out of the registry (which wins the level when it was the last one),
/// switches the outline off and stops the agent.
#include "ai/base_state.h"
#include "core/ref.h"
#include "core/routine.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"
#include "ui/head_shot.h"

class EnemyDieState : public BaseState {
 public:
  /// The knock that sends the dropped weapon off.
  static constexpr float kWeaponForce = 50;
  static constexpr float kWeaponJitter = 0.05f;
  static constexpr float kWeaponRadius = 1;

  void Reflect(Fields& f) {
    f("headshotPref", headshotPref);
    f("headshotPos", headshotPos);
  }

  /// Gives the joints projection, starts the die routine (whose first step
  /// runs inside this call) and switches the AI updates off for good.
  void EnterState(StateManager& enemy) override;
  void UpdateState(StateManager& enemy) override;
  void ExitState(StateManager& enemy) override;

 private:
  Routine DieRoutine(StateManager& enemy);
  /// The headshot reward: popup, head burst, intact head hidden.
  void ShowHeadShot(StateManager& enemy);
  /// Physics takes over the body and the weapon.
  static void DropRagdoll(Node* self);

  /// The popup cloned on a headshot kill.
  Ref<HeadShot> headshotPref;
  /// Where the popup appears.
  SceneNode headshotPos;
};
