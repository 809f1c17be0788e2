#pragma once
/// One pellet per muzzle per shot, each aimed at its own random point exactly
/// `kSpread` units from the target, so near targets get a wide cone and far
/// ones a narrow one. Every pellet carries the full damage.
#include <vector>

#include "combat/bullet_weapon.h"

class Shotgun : public BulletWeapon {
 public:
  static constexpr float kSpread = 3.f;

  /// One muzzle per pellet, fired in list order.
  std::vector<SceneNode> nuzzlePos;

  void Reflect(Fields& f) override;

 protected:
  void IntilizeAttack(Vec3 target) override;
};
