#pragma once
/// What a bullet needs of protection worn over a collider (a helmet, body
/// armour): bullets treat it before anything else on the node they hit.
/// Health's protection script implements it; bullets find it by type on the
/// struck node, so combat needs nothing of health's headers.
class BulletHitFX;

class IArmour {
 public:
  virtual ~IArmour() = default;
  /// Broken: bullets still stop here but do no more damage.
  virtual bool IsDead() const = 0;
  virtual void ChangeHealth(float value) = 0;
  /// The effect bullets play where they hit the protection (authored).
  virtual BulletHitFX* DamageFX() const = 0;
};
