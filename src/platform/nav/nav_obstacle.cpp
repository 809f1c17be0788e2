/*
 * Keeps a body on the navigation service's list while it is enabled and works out its world-space
 * capsule on demand. Current() stores nothing: the service calls it for an agent after the crowd
 * step, so the answer reflects the node's pose at that moment.
 */
#include "platform/nav/nav_obstacle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/nav/navigation.h"
#include "platform/physics/character_controller.h"

STILLSHOT_COMPONENT(NavObstacle);

void NavObstacle::Reflect(Fields& f) {
  f("radius", radius);
  f("height", height);
}

void NavObstacle::OnEnable() { Navigation::Get().AddObstacle(this); }

void NavObstacle::OnDisable() {
  if (!Engine::HasCurrent()) return;
  if (Navigation* nav = Navigation::Find()) nav->RemoveObstacle(this);
}

NavObstacle::Shape NavObstacle::Current() const {
  const Node* n = node();
  Shape s;
  s.foot = n->Position();
  s.radius = radius;
  s.height = height;
  if (const CharacterController* cc = GetComponent<CharacterController>(); cc && cc->IsActiveAndEnabled()) {
    Vec3 scale = n->LossyScale();
    // The wider horizontal scale wins, so scale (2, 1, -3) turns radius 0.5 into 1.5.
    float across = std::max(std::abs(scale.x), std::abs(scale.z));
    Vec3 centre = n->TransformPoint(cc->center());
    s.radius = cc->radius() * across;
    s.height = cc->height() * std::abs(scale.y);
    // A centre at y 1 with scaled height 2 puts the foot at y 0.
    s.foot = centre - Vec3(0, s.height / 2, 0);
  }
  return s;
}
