#pragma once
/// One bullet per shot from its muzzle.
#include "combat/bullet_weapon.h"

class Pistol : public BulletWeapon {
 public:
  /// Where bullets and the flash appear.
  SceneNode nuzzlePos;

  void Reflect(Fields& f) override;

 protected:
  void IntilizeAttack(Vec3 target) override;
};
