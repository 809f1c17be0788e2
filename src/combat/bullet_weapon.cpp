/*
 * Fires one shot from a muzzle: a cloned bullet gets the weapon's numbers, and a cloned flash is
 * attached to the muzzle. Each part is skipped on its own when its template is missing.
 */
#include "combat/bullet_weapon.h"

#include "platform/engine/engine.h"

void BulletWeapon::ReflectBulletWeapon(Fields& f) {
  f("nuzzleFx", nuzzleFx);
  f("bulletTemplate", bulletTemplate);
  f("bulletDamage", bulletDamage);
  f("bulletSpeed", bulletSpeed);
  f("bulletRange", bulletRange);
  f("bulletLifetime", bulletLifetime);
  f("shotSound", shotSound);
}

void BulletWeapon::FireFrom(Node* muzzle, Vec3 aim) {
  if (!muzzle) return;
  Engine& e = Engine::Current();
  const Quat identity(1, 0, 0, 0);
  Vec3 at = muzzle->Position();
  // The aim must reach the clone before its OnStart, which fixes the flight line from it.
  if (Bullet* source = bulletTemplate.get())
    if (Node* clone = e.Instantiate(source->node(), at, identity))
      if (Bullet* b = clone->GetComponent<Bullet>())
        b->SetBullet(bulletDamage, bulletSpeed, bulletRange, bulletLifetime, aim);
  if (ParticleSystem* fx = nuzzleFx.get())
    if (Node* flash = e.Instantiate(fx->node(), at, identity, muzzle)) {
      // Along the muzzle, whichever way the gun points.
      flash->SetLocalRotation(identity);
      e.Destroy(flash, kFlashLife);
    }
}
