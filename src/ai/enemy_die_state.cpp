/*
 * Turns a killed enemy into a ragdoll in two stages. EnterState prepares colliders and joints and
 * starts the routine, which deals with a headshot and then waits a frame. After the wait, the
 * routine drops the body and weapon, then withdraws the enemy from the registry and from
 * navigation.
 */
#include "ai/enemy_die_state.h"

#include "ai/ai_common.h"
#include "ai/enemy_attack.h"
#include "ai/move_ai.h"
#include "ai/state_manager.h"
#include "combat/enemy.h"
#include "combat/enemy_manager.h"
#include "combat/weapon_type.h"
#include "health/enemy_health.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics.h"

void EnemyDieState::EnterState(StateManager& enemy) {
  // A corpse blocks nobody: the solid body goes at once (the limbs, which
  // turn solid for the ragdoll, are bodies physics moves, which walkers pass).
  for (Collider* body : enemy.node()->GetComponentsInChildren<Collider>())
    if (body->node()->layer == Layers::kIgnoreRaycast) body->node()->SetActive(false);
  // Before physics takes the limbs over: a fast fall must not pull them apart.
  for (CharacterJoint* joint : enemy.node()->GetComponentsInChildren<CharacterJoint>())
    joint->SetEnableProjection(true);
  isActive = true;
  enemy.StartRoutine(DieRoutine(enemy));
  enemy.updateState = false;
}

// Nothing here leads to another state, so death is final as far as this state decides.
void EnemyDieState::UpdateState(StateManager&) {}

void EnemyDieState::ExitState(StateManager&) { isActive = false; }

void EnemyDieState::ShowHeadShot(StateManager& enemy) {
  if (HeadShot* popup = headshotPref.get()) {
    // Without an authored spot the popup appears at the enemy's own position.
    Vec3 at = headshotPos ? headshotPos->Position() : enemy.node()->Position();
    Engine::Current().Instantiate(popup->node(), at, Quat(1, 0, 0, 0));
  }
  if (EnemyHealth* health = enemy.GetComponent<EnemyHealth>()) health->HeadExplode();
  if (Node* head = enemy.defaultHead.get()) head->SetActive(false);
}

// The gun gets its rigid body first, then the AI and animation let go, and last the limbs turn
// dynamic and solid. An animator still running would go on posing limbs that physics now moves.
void EnemyDieState::DropRagdoll(Node* self) {
  if (WeaponType* weapon = self->GetComponentInChildren<WeaponType>()) {
    Node* gun = weapon->node();
    RigidBody* body = RigidBody::AddTo(gun);
    if (MeshCollider* shape = gun->GetComponentInChildren<MeshCollider>()) shape->SetTrigger(false);
    // The blast centre lies up to 0.05 from the gun's position, so the gun flies off in a
    // different direction each time.
    body->AddExplosionForce(kWeaponForce, gun->Position() + Random::InsideUnitSphere() * kWeaponJitter,
                            kWeaponRadius);
  }
  if (MoveAI* mover = self->GetComponent<MoveAI>()) mover->CanMove = false;
  if (EnemyAttack* hand = self->GetComponent<EnemyAttack>()) hand->SetWeight(0, false);
  if (Animator* animator = self->GetComponentInChildren<Animator>()) animator->SetEnabled(false);
  for (RigidBody* body : self->GetComponentsInChildren<RigidBody>()) body->SetKinematic(false);
  for (Collider* collider : self->GetComponentsInChildren<Collider>()) collider->SetTrigger(false);
}

// The reference to the enemy is held across the wait, so the manager must still exist when the
// routine resumes.
Routine EnemyDieState::DieRoutine(StateManager& enemy) {
  if (IDamageable* health = DamageableOn(enemy.node()); health && health->IsHeadShot()) ShowHeadShot(enemy);
  co_await NextFrame{};

  Node* self = enemy.node();
  DropRagdoll(self);
  if (EnemyManager* registry = EnemyManager::Instance()) registry->RemoveEnemy(self->GetComponent<Enemy>());
  ai::SetOutline(self, false);
  if (NavAgent* agent = self->GetComponent<NavAgent>()) {
    // Aiming the agent at its own position drops the old destination, and must come before the
    // agent is disabled.
    agent->SetDestination(self->Position());
    // Out of the crowd, so the living walk over the spot.
    agent->SetEnabled(false);
  }
}
