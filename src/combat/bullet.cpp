#include "combat/bullet.h"

#include <cmath>

#include "combat/armour.h"
#include "combat/bullet_hit_fx.h"
#include "combat/damageable.h"
#include "flow/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

STILLSHOT_COMPONENT(Bullet);

void Bullet::Reflect(Fields& f) {
  f("damage", damage);
  f("speed", speed);
  f("range", range);
  f("lifetime", lifetime);
  f("wallHitFX", wallHitFX);
  f("tags", tags);
}

void Bullet::SetBullet(float damage_, float speed_, float range_, float lifetime_, Vec3 target_) {
  damage = damage_;
  speed = speed_;
  range = range_;
  lifetime = lifetime_;
  target = target_;
}

void Bullet::OnStart() {
  // The flight line is fixed here: the bullet never homes.
  targetStartDirection = target - node()->Position();
  // The flight line never turns, so neither does the bullet along it.
  flightRotation_ = math::LookRotation(targetStartDirection, math::Up());
  _prevVector = node()->Position();
}

void Bullet::OnFrame() {
  GameManager* game = GameManager::Instance();
  if (!game || game->gameStatus != GameManager::GameStatus::PLAY) {
    CloseBullet();
    return;
  }
  Node* self = node();
  _prevVector = self->Position();
  if (isActive) {
    float step = speed * GameTime().deltaTime;
    self->SetRotation(flightRotation_);
    self->SetPosition(self->Position() + self->Forward() * step);
    distanceTraveled += step;
    if (!std::isinf(range) && distanceTraveled >= range) {
      isActive = false;
      Destroy(self);
    }
    if (lifetime > 0) {
      lifetime -= GameTime().deltaTime;
    } else {
      isActive = false;
      Destroy(self);
    }
  }
  // Also on the frame the bullet ended: the last stretch still counts.
  HitControl();
}

void Bullet::HitControl() {
  Vec3 stretch = node()->Position() - _prevVector;
  float length = math::Length(stretch);
  if (!(length > 0)) return;
  // A target that stepped onto the bullet since the last frame, or that the
  // shot was fired from inside, is struck where the bullet stands: the
  // stretch alone would start inside it and pass it by.
  if (auto hit = PhysicsWorld::Get().SphereCast(_prevVector, kRadius, stretch, length, Layers::DefaultRaycast(),
                                                nullptr, tags))
    OnHit(*hit);
}

void Bullet::OnHit(const Hit& hit) {
  if (isDamageGived) return;
  Node* struck = hit.node.get();
  if (!struck) return;
  Vec3 effectAt = hit.point + hit.normal * kEffectLift;

  if (struck->tag == tags) {
    // Armour first, whatever else the collider belongs to.
    if (IArmour* armour = struck->GetComponent<IArmour>()) {
      if (!armour->IsDead()) armour->ChangeHealth(-damage);
      if (BulletHitFX* fx = armour->DamageFX(); fx && fx->IsActive()) fx->HitFX(effectAt, hit.normal, struck);
    } else if (IDamageable* target = FindDamageable(struck)) {
      Log::Line("Bullet çartpı");
      if (struck->name == kHeadName) {
        target->SetIsHeadShot(true);
        target->TakeDamage(kHeadShotDamage);
      } else {
        target->TakeDamage(damage);
      }
      if (BulletHitFX* fx = target->DamageFX(); fx && fx->IsActive()) fx->HitFX(effectAt, hit.normal, struck);
    }
    isDamageGived = true;
    CloseBullet();
  }

  int ground = Layers::FromName("Ground");
  if (ground >= 0 && struck->layer == ground) {
    if (BulletHitFX* fx = wallHitFX.get()) fx->HitFX(effectAt, hit.normal, struck);
    CloseBullet();
  }
}

void Bullet::CloseBullet() {
  isActive = false;
  if (closed_) return;
  closed_ = true;
  // It only waits, hidden, for its end: it neither moves nor hits again, and
  // in slow motion thousands may wait at once.
  EndFrames();
  if (MeshRenderer* slug = node()->GetComponentInChildren<MeshRenderer>()) slug->SetEnabled(false);
  Destroy(node(), kCloseDelay);
}
