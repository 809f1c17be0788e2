#include <map>

#include "platform/geometry/mesh_data.h"

// Every triangle winds so that cross(b - a, c - a) points out of the solid:
// the renderer culls back faces by it and the navigation builder reads the
// upward normal of walkable triangles from it.

namespace {

/// Appends a triangle, swapping two corners when its winding disagrees with
/// the outward direction, so builders below need not track winding by hand.
void Tri(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
  Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(n, outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t Vertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

/// Flat quad p0 p1 p2 p3 (in order around its edge) facing `n`.
void Quad(MeshData& m, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n) {
  auto a = Vertex(m, p0, n, {0, 0});
  auto b = Vertex(m, p1, n, {1, 0});
  auto c = Vertex(m, p2, n, {1, 1});
  auto d = Vertex(m, p3, n, {0, 1});
  Tri(m, a, b, c, n);
  Tri(m, a, c, d, n);
}

/// Surface of revolution around Y made of rings of (radius, y, normal) rows;
/// the seam column is duplicated so UVs wrap cleanly.
struct Ring {
  float radius;
  float y;
  Vec3 normalXY;  // x carries the radial part, y the vertical part
  float v;
};

void Revolve(MeshData& m, const std::vector<Ring>& rings, int segments) {
  auto base = static_cast<std::uint32_t>(m.positions.size());
  const std::uint32_t cols = static_cast<std::uint32_t>(segments) + 1;
  for (const Ring& r : rings) {
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float a = u * 2.f * math::kPi;
      Vec3 radial(std::sin(a), 0, std::cos(a));
      Vec3 n = math::SafeNormalize(radial * r.normalXY.x + Vec3(0, r.normalXY.y, 0));
      Vertex(m, radial * r.radius + Vec3(0, r.y, 0), n, {u, r.v});
    }
  }
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t a = base + i * cols + s, b = a + 1, c = a + cols, d = c + 1;
      // Outward here is the average normal of the cell; degenerate cells at
      // the poles (zero radius) are skipped.
      Vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
      bool poleA = rings[i].radius < 1e-6f, poleB = rings[i + 1].radius < 1e-6f;
      if (!poleA) Tri(m, a, b, d, out);
      if (!poleB) Tri(m, a, d, c, out);
    }
  }
}

/// Flat disc cap at height y facing up (+1) or down (-1).
void Cap(MeshData& m, float y, float radius, float facing, int segments) {
  Vec3 n(0, facing, 0);
  auto centre = Vertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  auto first = static_cast<std::uint32_t>(m.positions.size());
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(segments) * 2.f * math::kPi;
    Vertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, n,
           {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) Tri(m, centre, first + s, first + s + 1, n);
}

}  // namespace

namespace primitives {

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  Quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
  Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  Quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
  Quad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
  Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

MeshData Sphere(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Ring> rows;
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float phi = v * math::kPi;  // 0 at the bottom pole
    float s = std::sin(phi), c = -std::cos(phi);
    rows.push_back({0.5f * s, 0.5f * c, {s, c, 0}, v});
  }
  MeshData m;
  Revolve(m, rows, segments);
  return m;
}

MeshData Capsule(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  const float radius = 0.5f, half = 0.5f;  // half the straight part
  std::vector<Ring> rows;
  // Bottom hemisphere, then top; the two equator rows make the straight side.
  for (int r = 0; r <= rings; ++r) {
    float phi = static_cast<float>(r) / static_cast<float>(rings) * math::kPi * 0.5f;
    float s = std::sin(phi), c = -std::cos(phi);
    float y = -half + radius * c;
    rows.push_back({radius * s, y, {s, c, 0}, (y + 1.f) * 0.5f});
  }
  for (int r = 0; r <= rings; ++r) {
    float phi = static_cast<float>(r) / static_cast<float>(rings) * math::kPi * 0.5f;
    float s = std::cos(phi), c = std::sin(phi);
    float y = half + radius * c;
    rows.push_back({radius * s, y, {s, c, 0}, (y + 1.f) * 0.5f});
  }
  MeshData m;
  Revolve(m, rows, segments);
  return m;
}

MeshData Cylinder(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  Revolve(m, {{0.5f, -1.f, {1, 0, 0}, 0.f}, {0.5f, 1.f, {1, 0, 0}, 1.f}}, segments);
  Cap(m, 1.f, 0.5f, 1.f, segments);
  Cap(m, -1.f, 0.5f, -1.f, segments);
  return m;
}

MeshData Plane() {
  MeshData m;
  const float h = 5.f;
  Quad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
  // Tile the texture coordinates once per unit so a ground plane reads at scale.
  for (Vec2& uv : m.uvs) uv *= 10.f;
  return m;
}

MeshData Wedge() {
  MeshData m;
  const float h = 0.5f;
  Quad(m, {-h, -h, -h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {0, -1, 0});  // bottom
  Quad(m, {-h, -h, h}, {-h, h, h}, {h, h, h}, {h, -h, h}, {0, 0, 1});       // back wall
  Vec3 slope = glm::normalize(Vec3(0, 1, -1));
  Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, h}, {-h, h, h}, slope);
  for (float x : {-h, h}) {
    Vec3 n(x > 0 ? 1.f : -1.f, 0, 0);
    auto a = Vertex(m, {x, -h, -h}, n, {0, 0});
    auto b = Vertex(m, {x, -h, h}, n, {1, 0});
    auto c = Vertex(m, {x, h, h}, n, {1, 1});
    Tri(m, a, b, c, n);
  }
  return m;
}

std::shared_ptr<const MeshData> Get(const std::string& name) {
  static const std::map<std::string, std::shared_ptr<const MeshData>> cache = {
      {"box", std::make_shared<const MeshData>(Box())},
      {"sphere", std::make_shared<const MeshData>(Sphere())},
      {"capsule", std::make_shared<const MeshData>(Capsule())},
      {"cylinder", std::make_shared<const MeshData>(Cylinder())},
      {"plane", std::make_shared<const MeshData>(Plane())},
      {"wedge", std::make_shared<const MeshData>(Wedge())},
  };
  auto it = cache.find(name);
  return it == cache.end() ? nullptr : it->second;
}

bool Exists(const std::string& name) { return Get(name) != nullptr; }

}  // namespace primitives
