// The glue between the navigation mesh and the physics world: the mesh of a
// level is built from the same colliders that the level collides with.
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"

bool Navigation::BuildFromScene(LayerMask layers) {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  PhysicsWorld::Get().CollectTriangles(layers, vertices, indices);
  return Build(vertices, indices);
}
