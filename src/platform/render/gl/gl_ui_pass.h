#pragma once
/// Draws the interface's quads over the finished 3D picture, batching runs
/// of quads that share a texture. Textures upload when first seen and again
/// whenever their version moves (the font atlas grows as new text appears).
#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/gl/gl_program.h"

struct UiDrawList;

class GlUiPass {
 public:
  GlUiPass() = default;
  ~GlUiPass();
  GlUiPass(const GlUiPass&) = delete;
  GlUiPass& operator=(const GlUiPass&) = delete;

  /// Builds the pass's program (through `cache` when there is one).
  bool Init(GlProgramCache* cache = nullptr);
  /// Screen canvases, on top of everything: the viewport must be the canvas.
  void DrawScreen(const UiDrawList& list);
  /// World canvases inside the 3D scene, depth-tested without depth writes.
  void DrawWorld(const UiDrawList& list, const Mat4& viewProjection);
  /// Draw calls issued since the last call, which starts the count afresh.
  int TakeDrawCalls() { return std::exchange(drawCalls_, 0); }

 private:
  struct Texture {
    GLuint id = 0;
    std::uint64_t version = 0;
    bool alphaOnly = false;
    int width = 0, height = 0;
  };
  const Texture& TextureFor(int id);
  struct Run {
    int textureId;
    std::size_t first, count;  // in quads
  };
  /// Uploads `vertices_` (4 per quad) and draws the runs with `transform`.
  void Submit(const Mat4& transform, std::size_t quads);
  void AddVertex(Vec3 p, Vec2 uv, const Rgba& c, float effect);
  std::vector<Run> runs_;

  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::size_t iboQuads_ = 0;
  Texture white_;
  std::unordered_map<int, Texture> textures_;
  std::vector<float> vertices_;
  int drawCalls_ = 0;
};
