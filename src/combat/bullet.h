#pragma once
/// A bullet: a small scene object that flies straight at its own speed in game
/// time (so it crawls in slow motion), sweeps a thin sphere over the stretch
/// it flew each frame, and reacts to the first thing it touches: a collider
/// with its target tag takes damage once, a "Ground" collider shows an impact.
/// It ends at its range or lifetime and hides as soon as play stops.
#include <string>

#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class BulletHitFX;
struct Hit;

class Bullet : public Script {
 public:
  /// Radius of the swept sphere: thin, so bullets pass close to edges.
  static constexpr float kRadius = 0.025f;
  /// Damage of any hit on a collider of this name, whatever the bullet's own.
  static constexpr float kHeadShotDamage = 100.f;
  static constexpr const char* kHeadName = "mixamorig:Head";
  /// Seconds of game time a closed bullet stays, hidden, before it goes.
  static constexpr float kCloseDelay = 2.f;
  /// How far impact effects sit off the surface.
  static constexpr float kEffectLift = 0.01f;

  /// The impact effect on the "Ground" layer.
  Ref<BulletHitFX> wallHitFX;
  /// The one tag of colliders this bullet may damage (compared exactly).
  std::string tags;

  void Reflect(Fields& f) override;
  void OnStart() override;
  void OnFrame() override;

  /// The shot's numbers; the weapon calls it right after cloning the bullet.
  /// `range` may be infinite (no limit).
  void SetBullet(float damage, float speed, float range, float lifetime, Vec3 target);

  /// Still flying (not closed, not ended).
  bool IsFlying() const { return isActive; }
  /// Whether the bullet has used up its one damaging hit.
  bool HasDamaged() const { return isDamageGived; }
  float DistanceTraveled() const { return distanceTraveled; }
  /// The aim point of the shot.
  Vec3 Target() const { return target; }
  float Damage() const { return damage; }

 private:
  void HitControl();
  void OnHit(const Hit& hit);
  void CloseBullet();

  float damage = 10;
  float speed = 10;
  float range = 10;
  float lifetime = 3;
  Vec3 target{0};
  float distanceTraveled = 0;
  bool isActive = true;
  Vec3 targetStartDirection{0};
  Quat flightRotation_{1, 0, 0, 0};  // looks along targetStartDirection
  bool isDamageGived = false;
  Vec3 _prevVector{0};
  bool closed_ = false;
};
