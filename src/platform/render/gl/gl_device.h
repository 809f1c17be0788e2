#pragma once
/// The GLES 3 renderer. Per frame: the sun's shadow map, lit meshes with fog
/// into the scene target, the sky dome behind them, outlines (stencil
/// masked, pushed out a fixed number of pixels), particles as camera-facing
/// quads; then the scene scaled up into the letterboxed canvas, through a
/// full-screen pass while chromatic aberration splits its channels, else
/// copied with the vignette blended over it; and the interface on top at
/// the canvas's own resolution. A full-size picture that needs neither a
/// resolve nor the split is drawn straight onto the canvas instead.
///
/// How much of that it does is the quality tier's (quality.h); how large
/// the scene picture is, a share of the canvas from 0.5 to 1 on each axis,
/// is dynamic resolution's, fed with each frame's GPU time when the policy
/// adapts (measured with glFinish: the frame is waited for before the swap).
///
/// Construct it with a current GL context; destroy it while that context is
/// still current.
#include <GLES3/gl3.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/dynamic_resolution.h"
#include "platform/render/gl/gl_mesh_cache.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_program_cache.h"
#include "platform/render/gl/gl_scene_target.h"
#include "platform/render/gl/gl_sky.h"
#include "platform/render/gl/gl_vignette.h"
#include "platform/render/gl/gl_ui_pass.h"
#include "platform/render/render_device.h"

class GlRenderDevice : public RenderDevice {
 public:
  /// What the device needs of the surface it draws to.
  struct Surface {
    std::function<void(int& width, int& height)> drawableSize;
    std::function<void()> swap;
    /// Where linked programs are kept between runs; empty: compile every time.
    std::filesystem::path programCache;
  };

  explicit GlRenderDevice(Surface surface);
  ~GlRenderDevice() override;

  /// Every shader compiled and the shadow map made.
  bool Ok() const { return ok_; }
  /// How the programs were made: from kept binaries, or compiled (and kept).
  const GlProgramCache::Stats& ProgramCacheStats() const { return cacheStats_; }

  void DrawFrame(const FrameDrawList& frame, const UiDrawList& ui) override;
  bool ReadCanvas(CanvasImage& out) override;
  void Present() override;
  int LastFrameDrawCalls() const override { return lastDrawCalls_; }
  void SetQuality(const QualityPolicy& policy) override;
  QualityState Quality() const override { return {tier_, drs_.Scale(), policy_.adaptive}; }
  /// Whether GL_RENDERER names a CPU rasteriser.
  bool SoftwareRenderer() const { return software_; }

 private:
  void ApplyTier(QualityTier tier);
  void MakeShadowMap(int size);
  void FreeShadowMap();
  /// The 3D picture into the resolved scene texture, for the full-screen pass.
  void DrawScene(const FrameDrawList& f, const UiDrawList& ui);
  /// What the scene draws after its shadows, into whatever is bound.
  void DrawScenePasses(const FrameDrawList& f, const UiDrawList& ui);
  void DrawVignette(const FrameDrawList& f);
  void DrawShadows(const FrameDrawList& f);
  void DrawMeshes(const FrameDrawList& f);
  void DrawOutlines(const FrameDrawList& f);
  void DrawParticles(const FrameDrawList& f);
  void DrawPost(const FrameDrawList& f);

  Surface surface_;
  bool ok_ = false;
  GlProgramCache::Stats cacheStats_;
  GlProgram shadow_, litPixel_, litVertex_, outline_, post_, particle_;
  GlUiPass ui_;
  GlSky sky_;
  GlVignette vignette_;
  GlMeshCache meshes_;
  GLuint emptyVao_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  std::size_t particleIboQuads_ = 0;
  std::vector<float> particleVerts_;
  // Shadow casters ordered by mesh (with their item index), and one batch's
  // matrices: kept between frames so the pass allocates nothing.
  std::vector<std::pair<const MeshData*, std::size_t>> shadowOrder_;
  std::vector<Mat4> shadowMvps_;

  bool software_ = false;
  bool windowHasDepth_ = false;
  int maxSamples_ = 0;
  QualityPolicy policy_ = QualityPolicy::Fixed();
  QualityTier tier_ = QualityTier::High;
  TierSettings settings_ = SettingsOf(QualityTier::High);
  DynamicResolution drs_;
  // The scene's picture, sceneW_ x sceneH_: the canvas times the scale.
  GlSceneTarget target_;
  int sceneW_ = 0, sceneH_ = 0;
  CanvasViewport canvas_;
  int frames_ = 0;
  int drawCalls_ = 0;      // of the frame being drawn, before the interface's
  int lastDrawCalls_ = 0;  // of the last whole frame
};
