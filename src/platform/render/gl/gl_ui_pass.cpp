/*
 * Turns lists of interface quads into one vertex stream and a list of runs, each run being
 * neighbouring quads with the same texture. DrawScreen and DrawWorld fill the shared vertices_ and
 * runs_, set their own depth state and hand over to Submit, which uploads the stream and issues
 * one draw a run. Textures are brought up to date from inside that loop, through TextureFor. Until
 * Init has built the program, both draw functions return without drawing.
 */
#include "platform/render/gl/gl_ui_pass.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl/gl_quads.h"
#include "platform/render/gl/shaders.h"
#include "platform/ui/draw_list.h"

namespace {
constexpr int kFloatsPerVertex = 10;  // position 3, uv 2, colour 4, effect 1
}

GlUiPass::~GlUiPass() {
  // An entry whose pixels were too few at each try still has id 0, which glDeleteTextures ignores.
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
  if (white_.id) glDeleteTextures(1, &white_.id);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool GlUiPass::Init(GlProgramCache* cache) {
  if (!program_.Build("ui", gl_shaders::kUiVs, gl_shaders::kUiFs, cache)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  // Converts an offset in floats to bytes: at(5), the colour, is byte 20 of the 40 in a vertex.
  auto at = [](int floats) { return reinterpret_cast<const void*>(static_cast<std::size_t>(floats) * sizeof(float)); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(3));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(5));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(9));
  glBindVertexArray(0);

  // One white pixel stands in wherever TextureFor finds no usable source.
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_.id);
  glBindTexture(GL_TEXTURE_2D, white_.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // The default minifying filter expects mipmaps; without this the single-level texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

const GlUiPass::Texture& GlUiPass::TextureFor(int id) {
  const UiTexture* src = FindUiTexture(id);
  if (!src || src->width <= 0 || src->height <= 0) return white_;
  // Creates an empty entry with id 0 on first sight. References into the map survive later
  // insertions.
  Texture& t = textures_[id];
  if (t.id && t.version == src->version) return t;
  // GL reads this many bytes whatever the vector holds: 256 x 256 takes 65536 alpha-only and
  // 262144 in full colour. When there are fewer, the stored version stays as it was, so the next
  // draw tries again.
  std::size_t need =
      static_cast<std::size_t>(src->width) * static_cast<std::size_t>(src->height) * (src->alphaOnly ? 1u : 4u);
  if (src->pixels.size() < need) return white_;
  // The font atlas changes version with every new glyph while text first
  // appears: the same size is rewritten in place rather than made anew.
  const bool sameShape = t.id && t.width == src->width && t.height == src->height && t.alphaOnly == src->alphaOnly;
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Rows are packed tightly. With the default alignment of 4, an alpha-only row 5 pixels wide
  // would be read as 8 bytes and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = src->alphaOnly ? GL_RED : GL_RGBA;
  if (sameShape)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, src->width, src->height, format, GL_UNSIGNED_BYTE, src->pixels.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, src->alphaOnly ? GL_R8 : GL_RGBA8, src->width, src->height, 0, format,
                 GL_UNSIGNED_BYTE, src->pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Recorded after the upload, since sameShape compares the source with the previous shape.
  t.version = src->version;
  t.alphaOnly = src->alphaOnly;
  t.width = src->width;
  t.height = src->height;
  return t;
}

void GlUiPass::AddVertex(Vec3 p, Vec2 uv, const Rgba& c, float effect) {
  vertices_.insert(vertices_.end(), {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a, effect});
}

void GlUiPass::DrawScreen(const UiDrawList& list) {
  if (list.quads.empty() || !program_.Ok()) return;
  vertices_.clear();
  runs_.clear();
  for (std::size_t i = 0; i < list.quads.size(); ++i) {
    const UiQuad& q = list.quads[i];
    for (int c = 0; c < 4; ++c) AddVertex(Vec3(q.corners[c], 0), q.Uv(c), q.color, q.effectAmount);
    // Quads keep their order, because later ones blend over earlier ones. Textures 7, 7, 3, 7
    // therefore make three runs, not two.
    if (runs_.empty() || runs_.back().textureId != q.textureId) runs_.push_back({q.textureId, i, 0});
    runs_.back().count++;
  }
  glDisable(GL_DEPTH_TEST);
  // Reference pixels, bottom-left origin, to clip space.
  Mat4 toClip = glm::translate(Mat4(1), Vec3(-1, -1, 0)) * glm::scale(Mat4(1), Vec3(2.f / 1080.f, 2.f / 1920.f, 1));
  // The centre (540, 960) scales to (1, 1) and shifts to (0, 0), whatever the viewport's real size
  // in pixels.
  Submit(toClip, list.quads.size());
}

void GlUiPass::DrawWorld(const UiDrawList& list, const Mat4& viewProjection) {
  if (list.worldQuads.empty() || !program_.Ok()) return;
  vertices_.clear();
  runs_.clear();
  for (std::size_t i = 0; i < list.worldQuads.size(); ++i) {
    const UiWorldQuad& q = list.worldQuads[i];
    for (int c = 0; c < 4; ++c) AddVertex(q.corners[c], q.Uv(c), q.color, q.effectAmount);
    if (runs_.empty() || runs_.back().textureId != q.textureId) runs_.push_back({q.textureId, i, 0});
    runs_.back().count++;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The scene can hide these quads, but they leave no depth that would cut off blended quads drawn
  // behind them later.
  glDepthMask(GL_FALSE);
  Submit(viewProjection, list.worldQuads.size());
  // Turned back on because glClear also obeys the depth mask.
  glDepthMask(GL_TRUE);
}

void GlUiPass::Submit(const Mat4& transform, std::size_t n) {
  // Leaves vao_ bound with indices for at least n quads, which the draws below rely on.
  UploadQuads(vao_, vbo_, vertices_, n, iboQuads_);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha accumulates as coverage instead of being multiplied by itself: 0.5 over 0.5 gives 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  program_.Set("uTransform", transform);
  program_.Set("uTex", 0);
  // TextureFor binds while uploading, so the unit is chosen before the loop.
  glActiveTexture(GL_TEXTURE0);
  for (const Run& r : runs_) {
    const Texture& t = TextureFor(r.textureId);
    glBindTexture(GL_TEXTURE_2D, t.id);
    program_.Set("uAlphaOnly", t.alphaOnly ? 1.f : 0.f);
    // Six indices a quad: a run of 3 quads starting at quad 2 draws 18 indices from byte 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r.count * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(r.first * 6 * sizeof(std::uint32_t)));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}
