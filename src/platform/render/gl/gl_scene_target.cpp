/*
 * Owns the offscreen buffers a frame passes through: Ensure makes them, BindForDrawing selects
 * where the scene goes, Resolve brings multisampled colour into the texture, and CopyToScreen
 * blits that texture to the window. With samples_ at 0 the scene draws straight into the texture
 * and Resolve has nothing to do. Ensure must come first, and Resolve must come before the texture
 * is read or copied.
 */
#include "platform/render/gl/gl_scene_target.h"

GlSceneTarget::~GlSceneTarget() { Free(); }

void GlSceneTarget::Free() {
  if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
  if (msColor_) glDeleteRenderbuffers(1, &msColor_);
  if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
  if (textureFbo_) glDeleteFramebuffers(1, &textureFbo_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  msFbo_ = msColor_ = msDepth_ = textureFbo_ = texture_ = depth_ = 0;
  width_ = height_ = samples_ = 0;
  // No sample count from 0 up equals -1, so the next Ensure builds afresh.
  asked_ = -1;
}

void GlSceneTarget::Ensure(int w, int h, int samples) {
  // Compares with the count asked for, not the one obtained: if 4 samples were refused, samples_
  // is 0 but asked_ is 4, and the same request doesn't rebuild the buffers each time.
  if (w == width_ && h == height_ && samples == asked_ && textureFbo_) return;
  Free();
  width_ = w;
  height_ = h;
  asked_ = samples;

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // This storage is immutable, so a new size needs a new texture rather than a resize.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &textureFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, textureFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);

  if (samples > 0) {
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      samples_ = samples;
    } else {
      // Some drivers refuse multisampling at this size: draw without it.
      glDeleteFramebuffers(1, &msFbo_);
      glDeleteRenderbuffers(1, &msColor_);
      glDeleteRenderbuffers(1, &msDepth_);
      msFbo_ = msColor_ = msDepth_ = 0;
    }
  }
  // Reached when no samples were asked for and also after a refusal. The scene then draws through
  // textureFbo_, which needs its own depth and stencil.
  if (samples_ == 0) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, textureFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlSceneTarget::BindForDrawing() const { glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msFbo_ : textureFbo_); }

void GlSceneTarget::Resolve() const {
  const int w = width_, h = height_;
  if (samples_ == 0) return;  // drawn straight into the texture
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, textureFbo_);
  // A multisample resolve requires equal source and destination rectangles, so scaling is left to
  // CopyToScreen. Colour alone is copied; depth stays behind.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlSceneTarget::CopyToScreen(const int to[4]) const {
  const int w = width_, h = height_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, textureFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // The blit takes opposite corners, not a size: {0, 240, 1080, 1440} becomes (0, 240) to (1080,
  // 1680). At equal sizes nearest filtering copies pixels exactly.
  glBlitFramebuffer(0, 0, w, h, to[0], to[1], to[0] + to[2], to[1] + to[3], GL_COLOR_BUFFER_BIT,
                    w == to[2] && h == to[3] ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
