#include "app/autoplay_sight.h"

#include <algorithm>

#include "combat/damageable.h"
#include "combat/enemy.h"
#include "combat/enemy_manager.h"
#include "control/movement_controller.h"
#include "health/target_health.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

namespace {

constexpr const char* kHeadBone = "mixamorig:Head";
/// Trunk nodes: an enemy's spine bone, a dummy's body.
constexpr const char* kTrunkNodes[] = {"mixamorig:Spine", "Body"};
/// Length of the aim ray, as far as the player's own aim reaches.
constexpr float kAimReach = 100.f;
/// The sweep radius of a bullet, and how far past its aim point a shot's
/// path is checked.
constexpr float kBulletRadius = 0.025f;
constexpr float kPastPoint = 0.3f;
/// Screen points this close to an edge are not tapped.
constexpr float kEdgeMargin = 24.f;

/// Centre of the first collider on `n`, or its position.
Vec3 ColliderCentre(Node* n) {
  if (Collider* c = n->GetComponent<Collider>()) return n->TransformPoint(c->Shape().center);
  return n->Position();
}

bool Alive(Node* n) {
  if (!n || n->IsDestroyed() || !n->IsActive()) return false;
  IDamageable* d = DamageableOn(n);
  return !d || !d->IsDead();
}

/// Whether `struck` belongs to one of the living targets.
bool IsLivingTarget(Node* struck, const std::vector<AutoplayTarget>& living) {
  IDamageable* d = FindDamageable(struck);
  if (!d || d->IsDead()) return false;
  return std::any_of(living.begin(), living.end(), [&](const AutoplayTarget& t) {
    Node* root = t.root.get();
    return root && DamageableOn(root) == d;
  });
}

AutoplayTarget Describe(Node* root) {
  AutoplayTarget t;
  t.root = SceneNode(root);
  t.feet = root->Position();
  t.head = HeadCentreOf(root);
  t.chest = root->Position() + math::Up() * 1.1f;
  for (const char* name : kTrunkNodes)
    if (Node* trunk = root->FindInSubtree(name)) {
      t.chest = ColliderCentre(trunk);
      break;
    }
  return t;
}

}  // namespace

Vec3 HeadCentreOf(Node* root) {
  if (!root) return Vec3(0);
  if (Node* head = root->FindInSubtree(kHeadBone)) return ColliderCentre(head);
  return root->Position();
}

std::vector<AutoplayTarget> LivingTargets(Engine& engine) {
  std::vector<AutoplayTarget> out;
  // Looked up, never asked for: outside the game scene there is no registry,
  // and asking would make one.
  if (EnemyManager* registry = engine.FindFirst<EnemyManager>())
    for (const Ref<Enemy>& e : registry->Enemies())
      if (Enemy* enemy = e.get(); enemy && Alive(enemy->node())) out.push_back(Describe(enemy->node()));
  for (TargetHealth* dummy : engine.FindAll<TargetHealth>())
    if (!dummy->IsDead() && Alive(dummy->node())) out.push_back(Describe(dummy->node()));
  return out;
}

bool ClearOfButtons(Engine& engine, Vec2 point) {
  for (const SceneNode& hit : UiSystem::Get().HitTest(point)) {
    Node* n = hit.get();
    if (n && !n->GetComponent<MovementController>()) return false;
  }
  return true;
}

std::optional<AutoplayAim> AimAt(Engine& engine, const Camera& camera, const std::vector<AutoplayTarget>& living,
                                 Vec3 world, LayerMask mask) {
  Vec3 s = camera.WorldToScreenPoint(world);
  if (!(s.z > camera.nearPlane)) return std::nullopt;
  Vec2 p(s.x, s.y);
  if (p.x < kEdgeMargin || p.x > Input::kWidth - kEdgeMargin || p.y < kEdgeMargin || p.y > Input::kHeight - kEdgeMargin)
    return std::nullopt;
  if (!ClearOfButtons(engine, p)) return std::nullopt;
  CameraRay ray = camera.ScreenPointToRay(p);
  auto hit = PhysicsWorld::Get().RayCast(ray.origin, ray.direction, kAimReach, mask);
  if (!hit) return std::nullopt;
  if (!IsLivingTarget(hit->node.get(), living)) return std::nullopt;
  return AutoplayAim{p, hit->point};
}

bool ClearShot(Vec3 muzzle, Vec3 point, const std::vector<AutoplayTarget>& living) {
  Vec3 way = point - muzzle;
  float length = math::Length(way);
  if (length < 1e-4f) return true;
  // A little past the point: the aim point lies on the target's surface.
  auto hit = PhysicsWorld::Get().SphereCast(muzzle, kBulletRadius, way / length, length + kPastPoint, Layers::DefaultRaycast());
  return hit && IsLivingTarget(hit->node.get(), living);
}
