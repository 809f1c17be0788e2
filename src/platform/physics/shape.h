#pragma once
/// The shape of a collider as its component describes it, and the same shape
/// measured in world units once the node's scale is applied. The physics world
/// builds its collision shapes from these; the analytic tests below decide
/// which colliders a query starts inside of.
#include <memory>
#include <vector>

#include "core/math.h"

struct MeshData;

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

/// What a collider component authors, in the node's unscaled local units.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center{0};          ///< offset from the node, in local units (not used by meshes)
  Vec3 size{1};            ///< box: full extents
  float radius = 0.5f;     ///< sphere, capsule
  float height = 2;        ///< capsule, both caps included
  int axis = 1;            ///< capsule: 0 along X, 1 along Y, 2 along Z
  std::shared_ptr<const MeshData> mesh;
  bool convex = false;     ///< mesh: stands for its convex hull
  bool upright = false;    ///< the capsule keeps world up whatever the node's rotation
};

/// A shape in world units, in its own frame: primitives are centred on the
/// origin of that frame, meshes keep the node's origin.
struct ScaledShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0.5f};  ///< box
  float radius = 0.5f;     ///< sphere, capsule
  float halfSegment = 0;   ///< capsule: half the length of the straight part
  int axis = 1;            ///< capsule
  bool convex = false;     ///< mesh
  std::vector<Vec3> vertices;  ///< mesh, scaled
  std::vector<int> indices;    ///< mesh, three per triangle

  /// Centre of the shape's bounds in its own frame (the origin for primitives).
  Vec3 BoundsCentre() const;
  /// Smallest half extent, for continuous collision settings.
  float SmallestHalfExtent() const;
};

namespace shape {

/// The shape measured at `lossyScale` (absolute values are used).
ScaledShape Scale(const ShapeDesc& desc, Vec3 lossyScale);

/// Signed distance from a point (in the shape's frame) to a solid primitive:
/// negative inside. For a mesh: the unsigned distance to its nearest triangle.
float Distance(const ScaledShape& s, Vec3 p);

/// True when the point lies strictly inside a solid primitive. Meshes never
/// contain points: rays from inside them see no back faces either.
bool Contains(const ScaledShape& s, Vec3 p);

/// True when a sphere at `c` reaches strictly into the shape (touching does not count).
bool OverlapsSphere(const ScaledShape& s, Vec3 c, float radius);

/// Appends the surface as triangles in world space (`position`, `rotation` of
/// the shape's frame). Triangles wind so that cross(b - a, c - a) points out.
void AppendTriangles(const ScaledShape& s, Vec3 position, Quat rotation, std::vector<Vec3>& vertices,
                     std::vector<int>& indices);

/// Closest point of triangle (a, b, c) to p.
Vec3 ClosestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c);

}  // namespace shape
