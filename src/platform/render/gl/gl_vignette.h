#pragma once
/// The vignette as a blended overlay: rings from where it begins out to the
/// canvas's corners, each vertex carrying the vignette's strength there.
/// Over a picture copied to the canvas it gives what the full-screen pass
/// would, without a per-pixel shader over the whole canvas and without
/// touching the middle, where the vignette is nothing.
#include <GLES3/gl3.h>

#include "core/math.h"
#include "platform/render/gl/gl_program.h"

class GlProgramCache;

class GlVignette {
 public:
  GlVignette() = default;
  ~GlVignette();
  GlVignette(const GlVignette&) = delete;
  GlVignette& operator=(const GlVignette&) = delete;

  bool Init(GlProgramCache* cache);
  /// Blends over the bound target's viewport (the canvas).
  void Draw(float intensity, Vec3 color);

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei indexCount_ = 0;
};
