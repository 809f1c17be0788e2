#pragma once
/// Bursting prepared pieces (head fragments, dummy parts, armour plates):
/// each becomes a free rigid body pushed away from a point close to itself.
#include <vector>

#include "platform/engine/node.h"

namespace blast {

/// Force of every burst, in the physics layer's force units.
inline constexpr float kForce = 500;
/// Reach of the push.
inline constexpr float kRadius = 1;

/// Gives `piece` a rigid body (keeping one it has) and pushes it with
/// `force` from its own position moved by a random point inside a sphere of
/// radius `jitter`, so that pieces fly apart in different directions.
void Push(Node* piece, float jitter, float force = kForce);

/// Active nodes of `root`'s subtree, or all of them with `includeInactive`,
/// in hierarchy order, without `root` itself.
std::vector<SceneNode> PiecesUnder(Node* root, bool includeInactive);

}  // namespace blast
