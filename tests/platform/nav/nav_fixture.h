#pragma once
// Small levels for navigation tests, made of box triangles in code.
#include <gtest/gtest.h>

#include <vector>

#include "platform/nav/nav_agent.h"
#include "platform/nav/navigation.h"
#include "support/scene_test.h"

namespace navtest {

struct Triangles {
  std::vector<Vec3> vertices;
  std::vector<int> indices;

  /// A solid box; faces wind so that cross(b - a, c - a) points out.
  void Box(Vec3 centre, Vec3 size) {
    Vec3 h = size * 0.5f;
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i)
      vertices.push_back(centre + Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    // Each face as a quad of corner bits, in any order; winding is fixed below.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (auto& f : faces) {
      Vec3 fc(0);
      for (int k : f) fc += vertices[base + k];
      fc /= 4.f;
      auto tri = [&](int a, int b, int c) {
        Vec3 A = vertices[base + a], B = vertices[base + b], C = vertices[base + c];
        if (glm::dot(glm::cross(B - A, C - A), fc - centre) < 0) std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
      };
      tri(f[0], f[1], f[2]);
      tri(f[0], f[2], f[3]);
    }
  }
  /// A floor slab whose top is at y = 0.
  void Floor(Vec3 centre, float width, float depth) { Box(centre - Vec3(0, 0.25f, 0), {width, 0.5f, depth}); }
};

class NavTest : public SceneTest {
 protected:
  Navigation& nav() { return Navigation::Get(); }

  /// A 20 x 20 floor around the origin.
  bool BuildFlat() {
    Triangles t;
    t.Floor({0, 0, 0}, 20, 20);
    return nav().Build(t.vertices, t.indices);
  }

  NavAgent* Spawn(Vec3 at, const std::string& name = "agent") {
    Node* n = Make(name);
    n->SetPosition(at);
    return n->AddComponent<NavAgent>();
  }

  /// Steps until the agent is within `eps` of `target` or `seconds` pass;
  /// returns the seconds it took (or `seconds`).
  float WalkUntil(NavAgent* a, Vec3 target, float eps, float seconds) {
    int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i < frames; ++i) {
      if (FlatDistance(a->node()->Position(), target) < eps) return static_cast<float>(i) * kFrame;
      Step();
    }
    return seconds;
  }

  static float FlatDistance(Vec3 a, Vec3 b) { return math::Length(Vec3(a.x - b.x, 0, a.z - b.z)); }
};

}  // namespace navtest
