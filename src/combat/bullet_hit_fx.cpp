/*
 * Spawns a copy of the effect template at an impact and schedules its removal. Without a template,
 * or if cloning fails, the result is null.
 */
#include "combat/bullet_hit_fx.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(BulletHitFX);

void BulletHitFX::Reflect(Fields& f) {
  f("hitFX", hitFX);
  f("rotationAngle", rotationAngle);
  f("destroyTime", destroyTime);
  f("putNormal", putNormal);
  f("putChild", putChild);
  f("IsActive", isActive_);
}

Node* BulletHitFX::HitFX(Vec3 position, std::optional<Vec3> normal, Node* parent) {
  ParticleSystem* fx = hitFX.get();
  if (!fx) return nullptr;
  Engine& e = Engine::Current();
  const Quat identity(1, 0, 0, 0);
  Node* clone = parent && putChild ? e.Instantiate(fx->node(), position, identity, parent)
                                   : e.Instantiate(fx->node(), position, identity);
  if (!clone) return nullptr;
  if (normal && putNormal) {
    // With no extra angle, a wall normal of (1, 0, 0) tips the clone's up axis a quarter turn. A
    // zero vector has no direction, so the clone then keeps its rotation.
    Vec3 up = math::SafeNormalize(math::FromEuler(rotationAngle) * *normal);
    // Shortest turn that carries the clone's up axis onto the wanted one.
    if (up != Vec3(0)) clone->SetRotation(glm::rotation(math::Up(), up));
  }
  e.Destroy(clone, destroyTime);
  return clone;
}
