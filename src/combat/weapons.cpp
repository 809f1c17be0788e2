#include "combat/pistol.h"
#include "combat/shotgun.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(Pistol);
STILLSHOT_COMPONENT(Shotgun);

void Pistol::Reflect(Fields& f) {
  WeaponType::Reflect(f);
  f("nuzzlePos", nuzzlePos);
  ReflectBulletWeapon(f);
}

void Pistol::IntilizeAttack(Vec3 target) { FireFrom(nuzzlePos.get(), target); }

void Shotgun::Reflect(Fields& f) {
  WeaponType::Reflect(f);
  f("nuzzlePos", nuzzlePos);
  ReflectBulletWeapon(f);
}

void Shotgun::IntilizeAttack(Vec3 target) {
  for (const SceneNode& muzzle : nuzzlePos) FireFrom(muzzle.get(), target + Random::OnUnitSphere() * kSpread);
}
