#pragma once
/// Triangle meshes on the CPU: what renderers draw, what mesh colliders and
/// the navigation builder read. Primitives are unit-sized and centred on the
/// origin (a box spans -0.5..0.5), so a node's scale sizes them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;  ///< three per triangle

  std::size_t TriangleCount() const { return indices.size() / 3; }
};

namespace primitives {
/// Names content uses: "box", "sphere", "capsule", "cylinder", "plane", "wedge".
/// Returns a shared, immutable mesh, or nullptr for an unknown name.
std::shared_ptr<const MeshData> Get(const std::string& name);
bool Exists(const std::string& name);

MeshData Box();
MeshData Sphere(int segments = 16, int rings = 12);
/// Capsule of height 2 and radius 0.5 along Y (as a capsule collider's default).
MeshData Capsule(int segments = 16, int rings = 8);
/// Cylinder of height 2 and radius 0.5 along Y.
MeshData Cylinder(int segments = 16);
/// Plane of 10 x 10 on XZ facing +Y.
MeshData Plane();
/// Ramp: a box cut diagonally, rising from -Z (height 0) to +Z (height 1), in -0.5..0.5.
MeshData Wedge();
}  // namespace primitives
