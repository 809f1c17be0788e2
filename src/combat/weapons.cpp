/*
 * Supplies the shots that WeaponType's Attack calls once the cooldown allows: a sound at the
 * muzzle, then one FireFrom per muzzle.
 */
#include "combat/pistol.h"
#include "combat/shotgun.h"
#include "platform/audio/audio.h"
#include "platform/engine/random.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(Pistol);
STILLSHOT_COMPONENT(Shotgun);

void Pistol::Reflect(Fields& f) {
  WeaponType::Reflect(f);
  f("nuzzlePos", nuzzlePos);
  ReflectBulletWeapon(f);
}

void Pistol::IntilizeAttack(Vec3 target) {
  if (Node* muzzle = nuzzlePos.get()) Audio::PlayAt(shotSound, muzzle->Position());
  FireFrom(nuzzlePos.get(), target);
}

void Shotgun::Reflect(Fields& f) {
  WeaponType::Reflect(f);
  f("nuzzlePos", nuzzlePos);
  ReflectBulletWeapon(f);
}

// The sound plays once, at the first muzzle, however many pellets follow.
void Shotgun::IntilizeAttack(Vec3 target) {
  if (!nuzzlePos.empty() && nuzzlePos[0]) Audio::PlayAt(shotSound, nuzzlePos[0]->Position());
  // A pellet strays at most about 30 degrees for a target 6 units away, and under 6 degrees at 30
  // units.
  for (const SceneNode& muzzle : nuzzlePos) FireFrom(muzzle.get(), target + Random::OnUnitSphere() * kSpread);
}
