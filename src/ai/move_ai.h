#pragma once
/// Walks an enemy over the navigation mesh toward the point its AI states
/// set, or holds it where it stands, and feeds the walk animation with how
/// fast the agent really goes.
#include "control/movement.h"
#include "core/math.h"
#include "core/ref.h"
#include "platform/anim/animator.h"
#include "platform/engine/fields.h"
#include "platform/nav/nav_agent.h"

class MoveAI : public Movement {
 public:
  /// Rate of the walk animation's blend, per second of game time.
  static constexpr float kBlendRate = 10;
  /// The animator parameter that blends idle into run.
  static constexpr const char* kSpeedParameter = "speed";

  /// Walk to `Position` (true) or stand (false). Written by the AI states.
  bool CanMove = false;

  void Reflect(Fields& f) override;
  /// Takes the agent on this node (giving it `startSpeed`) and the first
  /// active animator in the enemy's subtree.
  void OnStart() override;
  /// Moves only while the game is in play; otherwise the agent keeps the
  /// last destination it was given.
  void OnFrame() override;

  /// Sends the agent to `Position`, or to where the enemy stands when it may
  /// not move, measures its speed and blends the walk animation toward it.
  void Move() override;
  /// The agent's top speed; the states give chase or patrol speed.
  void SetSpeed(float speed);

  Vec3 Position() const { return position; }
  void SetPosition(Vec3 p) { position = p; }
  float CurrentSpeed() const { return currentSpeed; }
  /// Clamped to minSpeed..maxSpeed.
  void SetCurrentSpeed(float speed);
  /// Where the measured speed stands between minSpeed and maxSpeed, 0..1
  /// (0 when the two bounds are equal).
  float NormalizeValue() const;

  NavAgent* Agent() const { return agent.get(); }

 private:
  Ref<NavAgent> agent;
  Ref<Animator> animator;
  Vec3 position{0};
  float startSpeed = 5;
  float minSpeed = 0;
  float maxSpeed = 5;
  float currentSpeed = 0;
};
