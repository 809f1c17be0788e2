#pragma once
/// What the pistol and the shotgun share: the bullet they clone and the
/// numbers they hand it, and the muzzle flash.
#include <string>

#include "combat/bullet.h"
#include "combat/weapon_type.h"
#include "platform/engine/node.h"
#include "platform/render/particles.h"

class Node;

class BulletWeapon : public WeaponType {
 public:
  /// The muzzle flash.
  Ref<ParticleSystem> nuzzleFx;
  /// Cloned once per muzzle and shot.
  Ref<Bullet> bulletTemplate;
  float bulletDamage = 10;
  /// Units per second of game time.
  float bulletSpeed = 10;
  float bulletRange = 10;
  /// Seconds of game time.
  float bulletLifetime = 3;
  /// Heard at the muzzle once a shot (a sound of content/sounds/).
  std::string shotSound;

  /// Seconds of game time a muzzle flash stays.
  static constexpr float kFlashLife = 1.f;

 protected:
  void ReflectBulletWeapon(Fields& f);
  /// One bullet from `muzzle` toward `aim`, and a flash on the muzzle.
  void FireFrom(Node* muzzle, Vec3 aim);
};
