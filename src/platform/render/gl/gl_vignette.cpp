#include "platform/render/gl/gl_vignette.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/gl/shaders.h"

namespace {
// Distances from the middle (1 at the corners) of the rings: the vignette's
// smoothstep runs from 0.25 to 1, so the middle inside 0.25 is left alone.
constexpr float kVignetteRings[] = {0.25f, 0.33f, 0.41f, 0.5f, 0.58f, 0.66f, 0.75f, 0.83f, 0.91f, 1.f};
constexpr int kVignetteSegments = 48;
}  // namespace

GlVignette::~GlVignette() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool GlVignette::Init(GlProgramCache* cache) {
  if (!program_.Build("vignette", gl_shaders::kVignetteVs, gl_shaders::kVignetteFs, cache)) return false;
  // Each vertex: the point in canvas uv (0..1) and its ring's distance. The
  // outer ring's polygon has its corners on the canvas's corners, so its
  // edges bulge past the canvas and clipping trims them to it.
  std::vector<float> verts;
  constexpr int rings = static_cast<int>(sizeof kVignetteRings / sizeof kVignetteRings[0]);
  for (float r : kVignetteRings) {
    // An inscribed polygon's edges fall short of the circle: scale out so
    // every edge's middle reaches it.
    const float out = r / std::cos(3.14159265f / kVignetteSegments) / 1.41421356f;
    for (int s = 0; s <= kVignetteSegments; ++s) {
      const float a = 6.2831853f * (static_cast<float>(s) + 0.5f) / kVignetteSegments + 0.785398f;
      verts.insert(verts.end(), {0.5f + std::cos(a) * out, 0.5f + std::sin(a) * out, r});
    }
  }
  std::vector<std::uint16_t> idx;
  for (int ring = 0; ring + 1 < rings; ++ring)
    for (int s = 0; s < kVignetteSegments; ++s) {
      auto at = [&](int rr, int ss) { return static_cast<std::uint16_t>(rr * (kVignetteSegments + 1) + ss); };
      idx.insert(idx.end(), {at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s), at(ring + 1, s + 1),
                             at(ring, s + 1)});
    }
  indexCount_ = static_cast<GLsizei>(idx.size());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)), idx.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
  return true;
}

void GlVignette::Draw(float intensity, Vec3 color) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  program_.Set("uVignette", intensity);
  program_.Set("uVignetteColor", color);
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}
