/*
 * Builds a unit sphere of directions once, as rings joined by triangles, and draws it centred on
 * the eye with the frame's three sky colours. Init must succeed before Draw, and the opaque meshes
 * must already be in the depth buffer for their pixels to be skipped. Draw turns depth writes back
 * on but leaves face culling off and the depth function at GL_LEQUAL.
 */
#include "platform/render/gl/gl_sky.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/frame_draw_list.h"
#include "platform/render/gl/shaders.h"

namespace {
// Heights (the direction's y) of the rings: close together where the
// gradient bends (just above the horizon, and the quarter below it where the
// ground colour comes in), far apart overhead.
constexpr float kRings[] = {-1.f,  -0.6f, -0.3f, -0.25f, -0.2f, -0.15f, -0.1f, -0.06f, -0.03f, -0.01f, 0.f,
                            0.01f, 0.03f, 0.06f, 0.1f,   0.15f, 0.22f,  0.3f,  0.42f,  0.56f,  0.72f, 0.87f, 1.f};
constexpr int kSegments = 32;
}  // namespace

GlSky::~GlSky() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool GlSky::Init(GlProgramCache* cache) {
  if (!program_.Build("sky", gl_shaders::kSkyVs, gl_shaders::kSkyFs, cache)) return false;
  std::vector<float> dirs;
  constexpr int rings = static_cast<int>(sizeof kRings / sizeof kRings[0]);
  for (float y : kRings) {
    // Puts the ring on the unit sphere: height -0.6 gives radius 0.8, and heights -1 and 1 shrink
    // to a point.
    float r = std::sqrt(std::max(0.f, 1.f - y * y));
    // The first vertex is repeated at the end, making 33 a ring, so the last segment needs no
    // wrap-around.
    for (int s = 0; s <= kSegments; ++s) {
      float a = 6.2831853f * static_cast<float>(s) / kSegments;
      dirs.insert(dirs.end(), {r * std::cos(a), y, r * std::sin(a)});
    }
  }
  std::vector<std::uint16_t> idx;
  for (int ring = 0; ring + 1 < rings; ++ring)
    for (int s = 0; s < kSegments; ++s) {
      // Vertex 0 of ring 1 is number 33. The 23 rings hold 759 vertices, well within 16 bits; far
      // more rings or segments would need wider indices.
      auto at = [&](int rr, int ss) { return static_cast<std::uint16_t>(rr * (kSegments + 1) + ss); };
      idx.insert(idx.end(), {at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s), at(ring + 1, s + 1),
                             at(ring, s + 1)});
    }
  indexCount_ = static_cast<GLsizei>(idx.size());
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)), idx.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
  return true;
}

void GlSky::Draw(const FrameDrawList& f) {
  glEnable(GL_DEPTH_TEST);
  // A sky at the far plane has the same depth as a buffer cleared to 1, which GL_LESS would
  // reject.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  program_.Use();
  // Cutting the view to its 3x3 part drops the translation, so the dome turns with the camera but
  // never comes nearer.
  program_.Set("uViewProjAtEye", f.projection * Mat4(glm::mat3(f.view)));
  program_.Set("uTop", f.environment.skyTop);
  program_.Set("uHorizon", f.environment.skyHorizon);
  program_.Set("uGround", f.environment.ground);
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}
