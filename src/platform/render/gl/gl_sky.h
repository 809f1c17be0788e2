#pragma once
/// The sky: a dome of rings around the eye, coloured per vertex from the
/// environment's top, horizon and ground colours. One small draw at the far
/// plane after the opaque meshes, so the pixels they cover never shade it.
#include <GLES3/gl3.h>

#include "core/math.h"
#include "platform/render/gl/gl_program.h"

struct FrameDrawList;
class GlProgramCache;

class GlSky {
 public:
  GlSky() = default;
  ~GlSky();
  GlSky(const GlSky&) = delete;
  GlSky& operator=(const GlSky&) = delete;

  bool Init(GlProgramCache* cache);
  /// Draws into the bound target with depth testing against what is there.
  void Draw(const FrameDrawList& frame);

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei indexCount_ = 0;
};
