/*
 * Drives the enemy's nav agent each frame while the game is in play. Move first renews the
 * destination, then reads back the agent's velocity, and only then blends the animator, since
 * NormalizeValue works from the speed just stored.
 */
#include "ai/move_ai.h"

#include <algorithm>

#include "ai/ai_common.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(MoveAI);

void MoveAI::Reflect(Fields& f) {
  f("position", position);
  f("startSpeed", startSpeed);
  f("minSpeed", minSpeed);
  f("maxSpeed", maxSpeed);
  f("currentSpeed", currentSpeed);
}

void MoveAI::OnStart() {
  agent = Ref<NavAgent>(GetComponent<NavAgent>());
  if (NavAgent* a = agent.get()) a->speed = startSpeed;
  animator = Ref<Animator>(GetComponentInChildren<Animator>());
}

void MoveAI::OnFrame() {
  if (ai::Playing()) Move();
}

void MoveAI::Move() {
  NavAgent* a = agent.get();
  if (!a) return;
  // A standing enemy is sent to its own position, so it holds its place
  // instead of finishing an old path.
  a->SetDestination(CanMove ? position : node()->Position());
  SetCurrentSpeed(math::Length(a->Velocity()));
  if (Animator* anim = animator.get()) {
    float old = anim->GetFloat(kSpeedParameter);
    // At 1/60 s the factor is 10/60, so a sixth of the gap closes; from 0.1 s up the clamp makes
    // it the whole gap, never beyond.
    float factor = math::Clamp01(GameTime().deltaTime * kBlendRate);
    anim->SetFloat(kSpeedParameter, old + (NormalizeValue() - old) * factor);
  }
}

void MoveAI::SetSpeed(float speed) {
  if (NavAgent* a = agent.get()) a->speed = speed;
}

// std::clamp needs ordered bounds, so the upper one is raised to minSpeed if below it.
void MoveAI::SetCurrentSpeed(float speed) { currentSpeed = std::clamp(speed, minSpeed, std::max(minSpeed, maxSpeed)); }

float MoveAI::NormalizeValue() const {
  if (minSpeed == maxSpeed) return 0;
  return math::Clamp01((currentSpeed - minSpeed) / (maxSpeed - minSpeed));
}
