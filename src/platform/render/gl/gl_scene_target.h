#pragma once
/// Where the 3D picture is drawn: a colour texture of the picture's size
/// (the canvas's times the dynamic-resolution scale) with depth and
/// stencil, multisampled (then resolved into the texture) or not. A new
/// size or sample count makes new buffers.
#include <GLES3/gl3.h>

class GlSceneTarget {
 public:
  GlSceneTarget() = default;
  ~GlSceneTarget();
  GlSceneTarget(const GlSceneTarget&) = delete;
  GlSceneTarget& operator=(const GlSceneTarget&) = delete;

  /// Buffers of `width` x `height` with up to `samples` samples (0: none).
  /// Falls back to no multisampling where the driver refuses it.
  void Ensure(int width, int height, int samples);
  void Free();
  /// Binds the framebuffer the scene draws into.
  void BindForDrawing() const;
  /// Makes the picture readable through Texture().
  void Resolve() const;
  /// Copies the resolved picture, filtered, onto the rectangle `to` (x, y,
  /// width, height) of the window's framebuffer.
  void CopyToScreen(const int to[4]) const;

  GLuint Texture() const { return texture_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Samples() const { return samples_; }

 private:
  int width_ = 0, height_ = 0, samples_ = 0, asked_ = -1;
  GLuint texture_ = 0, textureFbo_ = 0, depth_ = 0;  // depth_ on textureFbo_ when single-sampled
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
};
