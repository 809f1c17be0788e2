/*
 * Checks the built-in meshes by geometry rather than by vertex lists, so their tessellation can
 * change freely. Each solid is fetched by name and must be closed, wound outward, of the expected
 * volume and bounds, and have normals that agree with its faces. The helpers weld corners by
 * rounded position and sum signed volumes; further tests cover the plane, the wedge's slope, name
 * lookup and very low segment counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/geometry/mesh_data.h"

namespace {

using Key = std::tuple<long, long, long>;
// Rounding to a ten-thousandth of a unit lets copies of a corner that differ by float noise share
// one key; 0.5 becomes 5000.
Key Quantise(Vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

/// Signed volume by the divergence theorem: positive only when every face winds outward.
float SignedVolume(const MeshData& m) {
  double v = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    // Each triangle spans a tetrahedron with the origin. Faces turned away from the origin add and
    // the others subtract, which leaves the enclosed volume wherever the origin lies.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

/// Every directed edge must meet its reverse exactly once (closed, consistently wound),
/// comparing positions because faces carry their own copies of shared corners.
int UnmatchedEdges(const MeshData& m) {
  std::map<std::pair<Key, Key>, int> edges;
  for (std::size_t t = 0; t < m.indices.size(); t += 3)
    for (int e = 0; e < 3; ++e) {
      Key a = Quantise(m.positions[m.indices[t + e]]);
      Key b = Quantise(m.positions[m.indices[t + (e + 1) % 3]]);
      edges[{a, b}]++;
    }
  int bad = 0;
  for (auto& [edge, n] : edges) {
    auto rev = edges.find({edge.second, edge.first});
    // A count above one means two faces run along the edge in the same direction; a missing
    // reverse means a gap. One triangle missing from a closed mesh therefore counts as three.
    if (n != 1 || rev == edges.end() || rev->second != 1) ++bad;
  }
  return bad;
}

struct Solid {
  const char* name;
  float volume;     // exact volume of the smooth shape
  float tolerance;  // faceting loses a little
  Vec3 min, max;
};

class SolidPrimitive : public ::testing::TestWithParam<Solid> {};

TEST_P(SolidPrimitive, IsClosedOutwardWoundAndUnitSized) {
  const Solid& s = GetParam();
  auto mesh = primitives::Get(s.name);
  ASSERT_NE(mesh, nullptr);
  // These checks stop the test on failure because the code below reads indices in threes and uses
  // them as subscripts.
  ASSERT_EQ(mesh->indices.size() % 3, 0u);
  ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
  ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
  for (auto i : mesh->indices) ASSERT_LT(i, mesh->positions.size());

  EXPECT_EQ(UnmatchedEdges(*mesh), 0);
  EXPECT_NEAR(SignedVolume(*mesh), s.volume, s.tolerance);

  // The bounds start inside out so that the first vertex replaces both.
  Vec3 lo(1e9f), hi(-1e9f);
  for (Vec3 p : mesh->positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(lo[k], s.min[k], 1e-4f) << "axis " << k;
    EXPECT_NEAR(hi[k], s.max[k], 1e-4f) << "axis " << k;
  }

  // Vertex normals are unit and on the outer side of every triangle that uses them.
  for (Vec3 n : mesh->normals) EXPECT_NEAR(math::Length(n), 1.f, 1e-4f);
  for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
    Vec3 a = mesh->positions[mesh->indices[t]], b = mesh->positions[mesh->indices[t + 1]],
         c = mesh->positions[mesh->indices[t + 2]];
    // Left unnormalised because only the sign matters; a triangle without area gives zero and
    // fails the strict comparison.
    Vec3 face = glm::cross(b - a, c - a);
    for (int e = 0; e < 3; ++e) EXPECT_GT(glm::dot(face, mesh->normals[mesh->indices[t + e]]), 0.f);
  }
}

const float kPi = math::kPi;
// Volumes use radius 0.5, so r squared is 0.25 and r cubed 0.125. The capsule is 2 tall: a
// cylinder of height 1 (about 0.785) plus two half spheres (about 0.524), roughly 1.309 in all.
// The lambda names each case after its solid.
INSTANTIATE_TEST_SUITE_P(
    All, SolidPrimitive,
    ::testing::Values(
        Solid{"box", 1.f, 1e-5f, Vec3(-0.5f), Vec3(0.5f)}, Solid{"wedge", 0.5f, 1e-5f, Vec3(-0.5f), Vec3(0.5f)},
        Solid{"sphere", 4.f / 3.f * kPi * 0.125f, 0.03f, Vec3(-0.5f), Vec3(0.5f)},
        Solid{"cylinder", kPi * 0.25f * 2.f, 0.05f, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        Solid{"capsule", kPi * 0.25f + 4.f / 3.f * kPi * 0.125f, 0.06f, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, PlaneIsTenByTenFacingUp) {
  auto plane = primitives::Get("plane");
  ASSERT_NE(plane, nullptr);
  float area = 0;
  for (std::size_t t = 0; t < plane->indices.size(); t += 3) {
    Vec3 a = plane->positions[plane->indices[t]], b = plane->positions[plane->indices[t + 1]],
         c = plane->positions[plane->indices[t + 2]];
    Vec3 n = glm::cross(b - a, c - a);
    EXPECT_GT(n.y, 0.f) << "walkable triangles must face up";
    area += 0.5f * math::Length(n);
  }
  EXPECT_NEAR(area, 100.f, 1e-3f);
  for (Vec3 p : plane->positions) EXPECT_EQ(p.y, 0.f);
}

TEST(Primitives, WedgeSlopeRisesTowardPlusZ) {
  auto wedge = primitives::Wedge();
  // The top of the slope is at +Z: the highest points all sit on the back wall.
  for (Vec3 p : wedge.positions)
    if (p.y > 0.49f) {
      EXPECT_NEAR(p.z, 0.5f, 1e-5f);
    }
}

TEST(Primitives, UnknownNameAndSharedInstances) {
  EXPECT_EQ(primitives::Get("teapot"), nullptr);
  EXPECT_FALSE(primitives::Exists(""));
  EXPECT_TRUE(primitives::Exists("capsule"));
  // Compares the pointers, not the contents: a second request must return the same mesh.
  EXPECT_EQ(primitives::Get("box"), primitives::Get("box"));
}

TEST(Primitives, SegmentCountsBelowMinimumStillGiveClosedSolids) {
  // A ring of two or fewer segments encloses nothing, so these calls can pass only if the builders
  // raise the counts themselves.
  for (const MeshData& m : {primitives::Sphere(1, 1), primitives::Capsule(0, 0), primitives::Cylinder(2)}) {
    EXPECT_GT(m.TriangleCount(), 0u);
    EXPECT_EQ(UnmatchedEdges(m), 0);
    EXPECT_GT(SignedVolume(m), 0.f);
  }
}

}  // namespace
