/*
 * Gathers the nodes below a root and throws single pieces outward with an explosion force centred
 * near each.
 */
#include "health/blast.h"

#include "platform/engine/random.h"
#include "platform/physics/rigid_body.h"

namespace blast {

void Push(Node* piece, float jitter, float force) {
  if (!piece) return;
  RigidBody* body = RigidBody::AddTo(piece);
  Vec3 centre = piece->Position() + Random::InsideUnitSphere() * jitter;
  body->AddExplosionForce(force, centre, kRadius, 0, ForceMode::Force);
}

std::vector<SceneNode> PiecesUnder(Node* root, bool includeInactive) {
  // Collected into a list first, so callers can move or detach pieces without disturbing the walk.
  std::vector<SceneNode> out;
  if (!root) return out;
  root->ForEachInSubtree([&](Node& n) {
    if (&n == root || n.IsDestroyed()) return;
    if (!includeInactive && !n.IsActive()) return;
    out.emplace_back(&n);
  });
  return out;
}

}  // namespace blast
