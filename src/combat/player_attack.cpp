/*
 * Carries a shot from its trigger to the weapon through short routines. OnStart picks the weapon
 * and subscribes to the fire and game-start events; the fire event, and in automatic mode each
 * frame as well, then asks for a shot, which is granted only during play. Both kinds of shot wait
 * two frames before the weapon is asked to attack. Manual shots are limited by the weapon's own
 * cooldown alone, automatic ones by the isAttackable lock too.
 */
#include "combat/player_attack.h"

#include "combat/crosshair.h"
#include "combat/enemy.h"
#include "combat/enemy_manager.h"
#include "control/movement_controller.h"
#include "control/time_manager.h"
#include "flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"

STILLSHOT_COMPONENT(PlayerAttack);

namespace {
bool Playing() {
  GameManager* game = GameManager::Instance();
  return game && game->gameStatus == GameManager::GameStatus::PLAY;
}
void FireAction() {
  if (TimeManager* time = TimeManager::Instance()) time->FireAction();
}
}  // namespace

void PlayerAttack::Reflect(Fields& f) {
  f("weaponTypes", weaponTypes);
  f("targetsLayerMask", targetsLayerMask);
  f("currentWeaponType", currentWeaponType);
  f("crosshair", crosshair);
  f("movementController", movementController);
  f("armTargets", armTargets);
  f("isAutomatic", isAutomatic);
  f("targetTransform", targetTransform);
}

void PlayerAttack::OnStart() {
  for (const Ref<WeaponType>& w : weaponTypes)
    if (w && w->Type == currentWeaponType) {
      currentWeapon = w;
      break;
    }
  // The handlers hold a Ref, not a bare pointer, because the events may outlive this script.
  Ref<PlayerAttack> self(this);
  if (MovementController* mc = movementController.get())
    mc->OnFired += [self] {
      if (PlayerAttack* p = self.get()) p->AttackSelector();
    };
  if (GameManager* game = GameManager::Instance())
    game->OnGameStarted += [self] {
      // The lock starts closed and this opens it for the first time, so automatic mode stays idle
      // until 0.75 s after the game starts.
      if (PlayerAttack* p = self.get()) p->StartRoutine(p->Wait());
    };
}

void PlayerAttack::OnFrame() {
  if (isAutomatic) AutomaticAttack();
}

void PlayerAttack::AttackSelector() {
  if (isAutomatic)
    AutomaticAttack();
  else
    Attack();
}

void PlayerAttack::Attack() {
  if (Playing() && !isAutomatic) StartRoutine(ManualShot());
}

void PlayerAttack::AutomaticAttack() {
  if (Playing() && isAttackable) StartRoutine(AutomaticShot());
}

CameraRay PlayerAttack::PointerRay() {
  Vec2 pointer = Input::Get().PointerPosition();
  if (Camera* cam = Camera::Main()) return cam->ScreenPointToRay(pointer);
  // Without a camera the character's own forward is the only aim there is.
  return CameraRay{node()->Position(), node()->Forward()};
}

// Something hit 80 units away is aimed at exactly; with nothing within 100 units, the point 50
// units along the ray is used.
Vec3 PlayerAttack::GetTargetPos() {
  CameraRay ray = PointerRay();
  if (auto hit = PhysicsWorld::Get().RayCast(ray.origin, ray.direction, kAimRayLength, targetsLayerMask)) return hit->point;
  return ray.GetPoint(kAimFallback);
}

void PlayerAttack::MoveArms(Vec3 to) {
  for (const SceneNode& arm : armTargets)
    if (Node* n = arm.get()) n->SetPosition(to);
}

Routine PlayerAttack::Wait() {
  isAttackable = false;
  co_await RealSeconds{kAttackLock};
  isAttackable = true;
}

Routine PlayerAttack::ManualShot() {
  // The arms take the point 50 units along the ray, not the hit, so they may aim slightly
  // differently from the bullet.
  MoveArms(PointerRay().GetPoint(kAimFallback));
  co_await NextFrame{};
  co_await NextFrame{};
  FireAction();
  // The aim point is taken now, at this frame's pointer position.
  if (WeaponType* w = currentWeapon.get()) w->Attack(GetTargetPos());
  if (Crosshair* c = crosshair.get()) c->SetActive();
}

// The lock closes before the search, so a try that finds no enemy also costs 0.75 s.
Routine PlayerAttack::AutomaticShot() {
  StartRoutine(Wait());
  // Held as a Ref because the enemy can be destroyed during the two frames; the shot is then
  // dropped and the arms go to rest.
  Ref<Enemy> enemy;
  if (EnemyManager* registry = EnemyManager::Instance())
    enemy = Ref<Enemy>(registry->GetClosestAngleView(node(), kAutoAngle, kAutoDistance));
  co_await NextFrame{};
  co_await NextFrame{};
  Vec3 aim;
  if (Enemy* e = enemy.get()) {
    // For an enemy node at height 0 the aim height lies between 1.1 and 1.7. The position is read
    // after the wait, so a moving enemy is still followed.
    aim = e->node()->Position() + math::Up() * kAimHeight + Random::InsideUnitSphere() * kAimSpread;
    FireAction();
    if (WeaponType* w = currentWeapon.get()) w->Attack(aim);
  } else {
    Node* rest = targetTransform.get();
    aim = rest ? rest->Position() : node()->Position();
  }
  // Unlike in a manual shot, the arms move after firing, to the same point the weapon was given.
  MoveArms(aim);
}
