/*
 * Does the geometry behind the colliders without touching the physics engine. Scale turns a
 * ShapeDesc and a node's scale into a ScaledShape, and the other functions work on that result.
 * Distance is the core of the overlap tests: Contains and OverlapsSphere only compare it with a
 * threshold. Points given to them are in the shape's own frame, already scaled but not rotated or
 * moved. AppendTriangles goes the other way and writes the shape out as world-space triangles.
 */
#include "platform/physics/shape.h"

#include <algorithm>
#include <cmath>

#include "platform/geometry/mesh_data.h"

namespace {

// Contacts within this distance count as touching, not as overlapping, so a
// cast that starts exactly on a surface still reports it.
constexpr float kTouch = 1e-5f;

Vec3 AxisVector(int axis) {
  Vec3 a(0);
  a[std::clamp(axis, 0, 2)] = 1;
  return a;
}

// Distance from p to a segment centred on the origin; axis must have unit length. With a half
// length of 1 along Y, the point (3, 5, 0) is nearest to (0, 1, 0), at distance 5.
float SegmentDistance(Vec3 p, Vec3 axis, float half) {
  float t = std::clamp(glm::dot(p, axis), -half, half);
  return math::Length(p - axis * t);
}

}  // namespace

Vec3 ScaledShape::BoundsCentre() const {
  // Boxes, spheres and capsules are centred on their own origin. Mesh vertices may lie to one
  // side: x from 1 to 5 gives 3.
  if (kind != ShapeKind::Mesh || vertices.empty()) return Vec3(0);
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  return (lo + hi) * 0.5f;
}

float ScaledShape::SmallestHalfExtent() const {
  switch (kind) {
    case ShapeKind::Box:
      return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    case ShapeKind::Sphere:
    case ShapeKind::Capsule:
      // A capsule is never thinner than its radius, since its length only adds to it.
      return radius;
    case ShapeKind::Mesh: {
      if (vertices.empty()) return 0;
      Vec3 lo = vertices[0], hi = vertices[0];
      for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
      Vec3 h = (hi - lo) * 0.5f;
      return std::min({h.x, h.y, h.z});
    }
  }
  return 0;
}

namespace shape {

// Gives sizes only: the centre in d is not read or carried over, so the caller has to place the
// shape.
ScaledShape Scale(const ShapeDesc& d, Vec3 lossyScale) {
  Vec3 s = glm::abs(lossyScale);
  ScaledShape out;
  out.kind = d.kind;
  switch (d.kind) {
    case ShapeKind::Box:
      out.halfExtents = glm::abs(d.size) * s * 0.5f;
      break;
    case ShapeKind::Sphere:
      // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 at scale
      // (1, 2, 1) becomes 1.
      out.radius = std::abs(d.radius) * std::max({s.x, s.y, s.z});
      break;
    case ShapeKind::Capsule: {
      int a = std::clamp(d.axis, 0, 2);
      // The cross-section stays round too, using the larger of the two scales across the axis.
      float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
      out.axis = a;
      out.radius = std::abs(d.radius) * across;
      float height = std::abs(d.height) * s[a];
      // The height includes both caps, so the radius comes off each half: radius 0.5 and height 2
      // leave 0.5. A capsule shorter than its caps becomes a sphere instead of getting a negative
      // length.
      out.halfSegment = std::max(0.f, height * 0.5f - out.radius);
      break;
    }
    case ShapeKind::Mesh:
      out.convex = d.convex;
      if (d.mesh) {
        // Signed scale keeps a mirrored mesh mirrored; its triangles then wind
        // inward, so a negative determinant flips them back.
        out.vertices.reserve(d.mesh->positions.size());
        for (const Vec3& v : d.mesh->positions) out.vertices.push_back(v * lossyScale);
        bool mirrored = lossyScale.x * lossyScale.y * lossyScale.z < 0;
        out.indices.reserve(d.mesh->indices.size());
        // Indices left over after the last full triple are dropped.
        for (std::size_t i = 0; i + 2 < d.mesh->indices.size(); i += 3) {
          int a = static_cast<int>(d.mesh->indices[i]), b = static_cast<int>(d.mesh->indices[i + 1]),
              c = static_cast<int>(d.mesh->indices[i + 2]);
          if (mirrored) std::swap(b, c);
          out.indices.insert(out.indices.end(), {a, b, c});
        }
      }
      break;
  }
  return out;
}

Vec3 ClosestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
  // Voronoi regions of the triangle's corners, edges and face.
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  // d1 to d6 project p, seen from each corner in turn, onto ab and ac. Corners are tested before
  // the edges that meet there.
  float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vec3 bp = p - b;
  float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  // vc, vb and va are the unnormalised weights of c, b and a; one that is not positive puts p on
  // the far side of the opposite edge. For corners (0,0,0), (1,0,0), (0,1,0) and p = (0.25, 0.25,
  // 1) they are 0.25, 0.25 and 0.5, so the face case returns (0.25, 0.25, 0).
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float denom = va + vb + vc;
  if (std::abs(denom) < 1e-20f) return a;  // degenerate triangle
  float v = vb / denom, w = vc / denom;
  return a + ab * v + ac * w;
}

// Negative inside a box, sphere or capsule. A mesh gives the plain distance to its nearest
// triangle, never negative, and infinity when it has no triangles.
float Distance(const ScaledShape& s, Vec3 p) {
  switch (s.kind) {
    case ShapeKind::Box: {
      // For half extents of 1, the point (4, 5, 0) gives q = (3, 4, -1) and distance 5. The point
      // (0.5, 0, 0) gives q = (-0.5, -1, -1), so only the inside term counts: -0.5 to the nearest
      // face.
      Vec3 q = glm::abs(p) - s.halfExtents;
      Vec3 outside = glm::max(q, Vec3(0));
      float inside = std::min(std::max({q.x, q.y, q.z}), 0.f);
      return math::Length(outside) + inside;
    }
    case ShapeKind::Sphere:
      return math::Length(p) - s.radius;
    case ShapeKind::Capsule:
      return SegmentDistance(p, AxisVector(s.axis), s.halfSegment) - s.radius;
    case ShapeKind::Mesh: {
      float best = std::numeric_limits<float>::infinity();
      for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
        Vec3 q = ClosestPointOnTriangle(p, s.vertices[s.indices[i]], s.vertices[s.indices[i + 1]],
                                        s.vertices[s.indices[i + 2]]);
        best = std::min(best, math::Length(p - q));
      }
      return best;
    }
  }
  return std::numeric_limits<float>::infinity();
}

bool Contains(const ScaledShape& s, Vec3 p) {
  // Mesh distance has no sign, so it cannot tell inside from outside.
  if (s.kind == ShapeKind::Mesh) return false;
  return Distance(s, p) < -kTouch;
}

bool OverlapsSphere(const ScaledShape& s, Vec3 c, float radius) { return Distance(s, c) < radius - kTouch; }

namespace {

void Emit(std::vector<Vec3>& v, std::vector<int>& idx, Vec3 pos, Quat rot, const std::vector<Vec3>& pts,
          const std::vector<int>& tris) {
  // Taken before the points are added, so that indices stay right when the buffers already hold
  // other shapes: after 8 vertices, local index 3 becomes 11.
  int base = static_cast<int>(v.size());
  for (const Vec3& p : pts) v.push_back(pos + rot * p);
  for (int i : tris) idx.push_back(base + i);
}

/// Appends triangle (a, b, c), swapping two corners when it would wind
/// toward the body's axis (a round body is convex around its Y segment).
void Outward(const std::vector<Vec3>& pts, std::vector<int>& tris, int a, int b, int c, float halfSegment) {
  Vec3 n = glm::cross(pts[b] - pts[a], pts[c] - pts[a]);
  Vec3 centroid = (pts[a] + pts[b] + pts[c]) / 3.f;
  // Clamping measures a cap triangle from the centre of its cap and a side triangle from the axis
  // at its own height.
  Vec3 onAxis(0, std::clamp(centroid.y, -halfSegment, halfSegment), 0);
  if (glm::dot(n, centroid - onAxis) < 0) std::swap(b, c);
  tris.insert(tris.end(), {a, b, c});
}

/// Rings of a round body along Y: a sphere (halfSegment 0) or a capsule.
void RoundBody(float radius, float halfSegment, std::vector<Vec3>& pts, std::vector<int>& tris) {
  const int segments = 12, capRings = 4;
  std::vector<std::pair<float, float>> rows;  // (ring radius, y)
  // Rows run from the bottom pole to the top one, the lower cap first. The last row of the lower
  // cap and the first of the upper are both equators; in a capsule the strip between them is the
  // straight side.
  for (int r = 0; r <= capRings; ++r) {
    float phi = static_cast<float>(r) / capRings * math::kPi * 0.5f;
    rows.push_back({radius * std::sin(phi), -halfSegment - radius * std::cos(phi)});
  }
  for (int r = 0; r <= capRings; ++r) {
    float phi = static_cast<float>(r) / capRings * math::kPi * 0.5f;
    rows.push_back({radius * std::cos(phi), halfSegment + radius * std::sin(phi)});
  }
  // One vertex per pole, a full ring for every other row.
  std::vector<int> rowStart;
  for (auto [rr, y] : rows) {
    rowStart.push_back(static_cast<int>(pts.size()));
    // A threshold is used because the cosine of a right angle does not come out as exactly zero in
    // floats.
    if (rr < 1e-6f) {
      pts.push_back({0, y, 0});
      continue;
    }
    for (int s = 0; s < segments; ++s) {
      float a = static_cast<float>(s) / segments * 2.f * math::kPi;
      pts.push_back({std::sin(a) * rr, y, std::cos(a) * rr});
    }
  }
  auto at = [&](std::size_t row, int s) {
    bool pole = rows[row].first < 1e-6f;
    // The remainder closes the ring by leading column 12 back to 0; a pole answers every column
    // with its single vertex.
    return rowStart[row] + (pole ? 0 : (s % segments));
  };
  for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
    bool lowerPole = rows[row].first < 1e-6f, upperPole = rows[row + 1].first < 1e-6f;
    if (std::abs(rows[row].second - rows[row + 1].second) < 1e-7f && std::abs(rows[row].first - rows[row + 1].first) < 1e-7f)
      continue;  // the two equator rows of a sphere coincide
    for (int s = 0; s < segments; ++s) {
      int a = at(row, s), b = at(row, s + 1), c = at(row + 1, s), d = at(row + 1, s + 1);
      // Each cell between two rows is split into two triangles. At a pole one of them would use
      // the same vertex twice, so it is left out.
      if (!lowerPole) Outward(pts, tris, a, c, b, halfSegment);
      if (!upperPole) Outward(pts, tris, b, c, d, halfSegment);
    }
  }
}

}  // namespace

void AppendTriangles(const ScaledShape& s, Vec3 pos, Quat rot, std::vector<Vec3>& v, std::vector<int>& idx) {
  switch (s.kind) {
    case ShapeKind::Box: {
      Vec3 h = s.halfExtents;
      std::vector<Vec3> pts;
      // The bits of i choose the signs: corner 5 is (+x, -y, +z).
      for (int i = 0; i < 8; ++i) pts.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
      // Corner index bits: 1 = +X, 2 = +Y, 4 = +Z.
      static const std::vector<int> tris = {
          1, 3, 7, 1, 7, 5,  // +X
          0, 4, 6, 0, 6, 2,  // -X
          2, 6, 7, 2, 7, 3,  // +Y
          0, 1, 5, 0, 5, 4,  // -Y
          4, 5, 7, 4, 7, 6,  // +Z
          0, 2, 3, 0, 3, 1,  // -Z
      };
      Emit(v, idx, pos, rot, pts, tris);
      break;
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
      std::vector<Vec3> pts;
      std::vector<int> tris;
      RoundBody(s.radius, s.kind == ShapeKind::Capsule ? s.halfSegment : 0.f, pts, tris);
      Quat toAxis(1, 0, 0, 0);
      // RoundBody builds along Y, so X and Z capsules are turned onto their axis. A rotation,
      // unlike a mirroring, keeps the winding outward.
      if (s.kind == ShapeKind::Capsule && s.axis == 0) toAxis = math::AngleAxis(-90, math::Forward());
      if (s.kind == ShapeKind::Capsule && s.axis == 2) toAxis = math::AngleAxis(90, math::Right());
      for (Vec3& p : pts) p = toAxis * p;
      Emit(v, idx, pos, rot, pts, tris);
      break;
    }
    case ShapeKind::Mesh:
      // Scale has already sized these vertices and corrected the winding of a mirrored mesh.
      Emit(v, idx, pos, rot, s.vertices, s.indices);
      break;
  }
}

}  // namespace shape
