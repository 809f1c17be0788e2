#include "platform/render/gl/gl_device.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/render/frame_draw_list.h"
#include "platform/render/gl/gl_quads.h"
#include "platform/render/gl/shaders.h"
#include "platform/ui/draw_list.h"

namespace {

glm::mat3 NormalMatrix(const Mat4& model) {
  glm::mat3 m(model);
  // A node scaled to zero has no normal matrix; its triangles are degenerate anyway.
  if (std::abs(glm::determinant(m)) < 1e-12f) return m;
  return glm::inverseTranspose(m);
}

void BindMesh(const GlMeshCache::Gpu& g) { glBindVertexArray(g.vao); }

void DrawMesh(const GlMeshCache::Gpu& g, int& drawCalls) {
  glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  ++drawCalls;
}

}  // namespace

GlRenderDevice::GlRenderDevice(Surface surface) : surface_(std::move(surface)) {
  {
    GlProgramCache cache(surface_.programCache);
    const std::string litVs = gl_shaders::WithDefines(gl_shaders::kLitVs, "#define PIXEL_LIGHTING 0\n");
    const std::string litFs = gl_shaders::WithDefines(gl_shaders::kLitFs, "#define PIXEL_LIGHTING 0\n");
    // Every tier's programs are made now: a tier change mid-run must not
    // stall a frame on a compile, and the kept set stays whole.
    ok_ = shadow_.Build("shadow", gl_shaders::kShadowVs, gl_shaders::kShadowFs, &cache) &&
          litPixel_.Build("lit", gl_shaders::kLitVs, gl_shaders::kLitFs, &cache) &&
          litVertex_.Build("lit per vertex", litVs.c_str(), litFs.c_str(), &cache) &&
          outline_.Build("outline", gl_shaders::kOutlineVs, gl_shaders::kFlatFs, &cache) && sky_.Init(&cache) &&
          post_.Build("post", gl_shaders::kFullscreenVs, gl_shaders::kPostFs, &cache) &&
          vignette_.Init(&cache) &&
          particle_.Build("particles", gl_shaders::kParticleVs, gl_shaders::kParticleFs, &cache) && ui_.Init(&cache);
    // A set that failed to build is not worth keeping: the next run compiles again.
    if (ok_) cache.Save();
    cacheStats_ = cache.stats();
  }
  // A shadow batch must fit the shader's matrix array.
  const std::string lastCaster = "uLightMvps[" + std::to_string(gl_shaders::kShadowBatch - 1) + "]";
  if (ok_ && shadow_.Loc(lastCaster.c_str()) < 0) {
    Log::Error("renderer: the shadow shader holds fewer casters than a batch");
    ok_ = false;
  }
  if (const GLubyte* name = glGetString(GL_RENDERER)) software_ = IsSoftwareRenderer(reinterpret_cast<const char*>(name));

  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glGenBuffers(1, &particleIbo_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
  const GLsizei stride = 10 * sizeof(float);  // centre 3, corner 2, size 1, colour 4
  auto at = [](int floats) { return reinterpret_cast<const void*>(static_cast<std::size_t>(floats) * sizeof(float)); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(3));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride, at(5));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(6));
  glBindVertexArray(0);

  // The window's own depth and stencil serve a scene drawn straight onto it.
  GLint depthBits = 0, stencilBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
  while (glGetError() != GL_NO_ERROR) {
  }
  windowHasDepth_ = depthBits >= 16 && stencilBits >= 8;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  maxSamples_ = static_cast<int>(maxSamples);
  ApplyTier(tier_);
  if (!ok_) Log::Error("renderer: GL set-up failed; frames will be blank");
}

GlRenderDevice::~GlRenderDevice() {
  target_.Free();
  FreeShadowMap();
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
  if (particleIbo_) glDeleteBuffers(1, &particleIbo_);
}

void GlRenderDevice::FreeShadowMap() {
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  shadowFbo_ = shadowTex_ = 0;
  shadowSize_ = 0;
}

void GlRenderDevice::MakeShadowMap(int size) {
  if (size == shadowSize_ && (size == 0 || shadowFbo_)) return;
  FreeShadowMap();
  if (size <= 0) return;
  shadowSize_ = size;
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, size, size);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("renderer: the shadow map framebuffer is incomplete");
    ok_ = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderDevice::ApplyTier(QualityTier tier) {
  tier_ = tier;
  settings_ = SettingsOf(tier);
  settings_.msaaSamples = std::min(settings_.msaaSamples, maxSamples_);
  // The map is made (or let go) at the next frame drawn: the device starts
  // at the top tier until the policy is applied, and a software renderer's
  // start would otherwise clear a 16 MB map it lets go of at once.
}

void GlRenderDevice::SetQuality(const QualityPolicy& policy) {
  policy_ = policy;
  ApplyTier(policy.StartTier(software_));
  drs_.Reset(policy.startScale);
}

void GlRenderDevice::DrawFrame(const FrameDrawList& f, const UiDrawList& ui) {
  const auto start = std::chrono::steady_clock::now();
  int dw = 0, dh = 0;
  if (surface_.drawableSize) surface_.drawableSize(dw, dh);
  canvas_ = LetterboxCanvas(dw, dh);
  drawCalls_ = 0;
  lastDrawCalls_ = 0;
  if (!ok_ || canvas_.width <= 0 || canvas_.height <= 0) return;
  MakeShadowMap(settings_.shadowMapSize);
  if (!ok_) return;
  if (++frames_ % 240 == 0) meshes_.Prune();
  glFrontFace(GL_CW);  // outward faces wind clockwise on screen with our left-handed view
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);

  // With no camera the scene picture is black, and black through the
  // full-screen pass stays black unless a vignette paints a colour: then the
  // canvas is the cleared screen and the interface, and the scene target
  // (and the passes that fill and read it) wait for a frame that has a
  // scene. The loading screen is such a frame.
  const bool blackScene = !f.hasCamera && (f.post.vignette <= 0 || f.post.vignetteColor == Vec3(0));
  // A full-size picture with nothing to resolve and no channels to split
  // is drawn straight onto the canvas: a copy of the whole canvas costs a
  // CPU rasteriser more than drawing the low tier's scene at full size.
  const bool split = settings_.aberration && f.post.aberration > 0;
  const bool direct = f.hasCamera && !split && settings_.msaaSamples == 0 && drs_.Scale() >= 1.f && windowHasDepth_;
  if (direct) {
    if (f.light.present && f.light.shadows && shadowFbo_) DrawShadows(f);
  } else if (!blackScene) {
    DrawScene(f, ui);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glViewport(canvas_.x, canvas_.y, canvas_.width, canvas_.height);
  if (direct) {
    DrawScenePasses(f, ui);
    DrawVignette(f);
  } else if (!blackScene) {
    DrawPost(f);
  }
  ui_.DrawScreen(ui);
  lastDrawCalls_ = drawCalls_ + ui_.TakeDrawCalls();

  // Frames without a scene are no measure of one.
  if (policy_.adaptive && !blackScene) {
    glFinish();
    const float ms = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    drs_.Report(ms);
  }
}

void GlRenderDevice::DrawScene(const FrameDrawList& f, const UiDrawList& ui) {
  // The target is the picture's own size: the scale changes seldom (that
  // is what the controller's hysteresis is for), and a whole-target clear is
  // the drivers' fast one.
  const float scale = drs_.Scale();
  sceneW_ = std::max(1, static_cast<int>(std::lround(canvas_.width * scale)));
  sceneH_ = std::max(1, static_cast<int>(std::lround(canvas_.height * scale)));
  target_.Ensure(sceneW_, sceneH_, settings_.msaaSamples);
  if (f.hasCamera && f.light.present && f.light.shadows && shadowFbo_) DrawShadows(f);

  target_.BindForDrawing();
  glViewport(0, 0, sceneW_, sceneH_);
  glClearColor(0, 0, 0, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (f.hasCamera) DrawScenePasses(f, ui);
  target_.Resolve();
}

void GlRenderDevice::DrawScenePasses(const FrameDrawList& f, const UiDrawList& ui) {
  DrawMeshes(f);
  sky_.Draw(f);
  ++drawCalls_;
  DrawOutlines(f);
  ui_.DrawWorld(ui, f.projection * f.view);
  DrawParticles(f);
}

void GlRenderDevice::DrawVignette(const FrameDrawList& f) {
  if (f.post.vignette <= 0) return;
  vignette_.Draw(f.post.vignette, f.post.vignetteColor);
  ++drawCalls_;
}

void GlRenderDevice::DrawShadows(const FrameDrawList& f) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // planes and open meshes cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.f);
  shadow_.Use();
  // Casters that share a mesh go in instanced draws: a draw per object costs
  // the driver far more than the object's few vertices do. Depth alone is
  // written, so the order within the map does not change the picture.
  shadowOrder_.clear();
  for (std::size_t i = 0; i < f.items.size(); ++i)
    if (f.items[i].castShadows) shadowOrder_.push_back({f.items[i].mesh.get(), i});
  std::sort(shadowOrder_.begin(), shadowOrder_.end());
  const GLint mvps = shadow_.Loc("uLightMvps");
  for (std::size_t run = 0; run < shadowOrder_.size();) {
    std::size_t end = run;
    while (end < shadowOrder_.size() && shadowOrder_[end].first == shadowOrder_[run].first) ++end;
    const auto& g = meshes_.Get(f.items[shadowOrder_[run].second].mesh);
    BindMesh(g);
    for (std::size_t batch = run; batch < end; batch += gl_shaders::kShadowBatch) {
      const std::size_t n = std::min<std::size_t>(gl_shaders::kShadowBatch, end - batch);
      shadowMvps_.clear();
      for (std::size_t k = batch; k < batch + n; ++k)
        shadowMvps_.push_back(f.light.shadowViewProjection * f.items[shadowOrder_[k].second].model);
      glUniformMatrix4fv(mvps, static_cast<GLsizei>(n), GL_FALSE, &shadowMvps_[0][0][0]);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
      ++drawCalls_;
    }
    run = end;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

void GlRenderDevice::DrawMeshes(const FrameDrawList& f) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);

  GlProgram& lit = settings_.pixelLighting ? litPixel_ : litVertex_;
  lit.Use();
  lit.Set("uViewProj", f.projection * f.view);
  lit.Set("uLightDir", f.light.direction);
  lit.Set("uRadiance", f.light.present ? f.light.radiance : Vec3(0));
  lit.Set("uAmbient", f.light.ambient);
  lit.Set("uCamPos", f.lens.position);
  lit.Set("uFogColor", f.environment.skyHorizon);
  lit.Set("uFog", Vec2(f.environment.fogStart, f.environment.fogEnd));
  if (settings_.pixelLighting) {
    const bool shadows = f.light.present && f.light.shadows && shadowTex_;
    lit.Set("uShadowVp", f.light.shadowViewProjection);
    lit.Set("uShadowOn", shadows ? 1.f : 0.f);
    lit.Set("uShadowStrength", f.light.shadowStrength);
    // A sampler must name a depth texture even when no shadow is read.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    lit.Set("uShadowMap", 1);
  }

  for (const DrawItem& it : f.items) {
    if (!it.visible) continue;
    // Outlined objects mark the stencil so their outline shows only outside them.
    glStencilMask(it.outlined ? 0xFF : 0x00);
    const auto& g = meshes_.Get(it.mesh);
    BindMesh(g);
    lit.Set("uModel", it.model);
    lit.Set("uNormalMat", NormalMatrix(it.model));
    lit.Set("uColor", it.color);
    lit.Set("uEmission", it.emission);
    lit.Set("uSpecular", it.specular);
    DrawMesh(g, drawCalls_);
  }
  glStencilMask(0xFF);
  glDisable(GL_STENCIL_TEST);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderDevice::DrawOutlines(const FrameDrawList& f) {
  bool any = false;
  for (const DrawItem& it : f.items) any = any || (it.visible && it.outlined && it.outlineWidth > 0);
  if (!any) return;
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glStencilMask(0x00);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  outline_.Use();
  outline_.Set("uViewProj", f.projection * f.view);
  for (const DrawItem& it : f.items) {
    if (!it.visible || !it.outlined || it.outlineWidth <= 0) continue;
    const auto& g = meshes_.Get(it.mesh);
    BindMesh(g);
    outline_.Set("uModel", it.model);
    outline_.Set("uNormalMat", NormalMatrix(it.model));
    outline_.Set("uCentre", it.meshCentre);
    outline_.Set("uWidth", it.outlineWidth);
    outline_.Set("uColor", it.outlineColor);
    DrawMesh(g, drawCalls_);
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glDisable(GL_STENCIL_TEST);
}

void GlRenderDevice::DrawParticles(const FrameDrawList& f) {
  if (f.particles.empty()) return;
  static const Vec2 kCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // Covering particles first in their back-to-front order, then glowing ones,
  // whose additive blend does not care about order.
  particleVerts_.clear();
  std::size_t alphaCount = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const ParticleQuad& q : f.particles) {
      if (q.additive != (pass == 1)) continue;
      if (pass == 0) ++alphaCount;
      for (const Vec2& c : kCorners)
        particleVerts_.insert(particleVerts_.end(), {q.centre.x, q.centre.y, q.centre.z, c.x, c.y, q.size, q.color.r,
                                                     q.color.g, q.color.b, q.color.a});
    }
  const std::size_t n = f.particles.size();
  UploadQuads(particleVao_, particleVbo_, particleVerts_, n, particleIboQuads_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  particle_.Use();
  particle_.Set("uView", f.view);
  particle_.Set("uProj", f.projection);
  if (alphaCount > 0) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(alphaCount * 6), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
  }
  if (alphaCount < n) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((n - alphaCount) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(alphaCount * 6 * sizeof(std::uint32_t)));
    ++drawCalls_;
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

void GlRenderDevice::DrawPost(const FrameDrawList& f) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (!settings_.aberration || f.post.aberration <= 0) {
    // A copy is the driver's fastest way up to the canvas, far cheaper on a
    // CPU rasteriser than a shader over every pixel.
    const int to[4] = {canvas_.x, canvas_.y, canvas_.width, canvas_.height};
    target_.CopyToScreen(to);
    ++drawCalls_;
    DrawVignette(f);
    return;
  }
  post_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, target_.Texture());
  post_.Set("uScene", 0);
  post_.Set("uVignette", f.post.vignette);
  post_.Set("uVignetteColor", f.post.vignetteColor);
  post_.Set("uAberration", f.post.aberration);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glBindVertexArray(0);
}

bool GlRenderDevice::ReadCanvas(CanvasImage& out) {
  if (!ok_ || canvas_.width <= 0 || canvas_.height <= 0) return false;
  out.width = canvas_.width;
  out.height = canvas_.height;
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(canvas_.x, canvas_.y, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL reads bottom row first; images run top to bottom.
  out.rgba.resize(rows.size());
  const std::size_t stride = static_cast<std::size_t>(out.width) * 4;
  for (int y = 0; y < out.height; ++y)
    std::copy_n(rows.data() + static_cast<std::size_t>(out.height - 1 - y) * stride, stride,
                out.rgba.data() + static_cast<std::size_t>(y) * stride);
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

void GlRenderDevice::Present() {
  if (surface_.swap) surface_.swap();
}
