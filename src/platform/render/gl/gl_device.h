#pragma once
/// The GLES 3 renderer. Per frame: the sun's shadow map, the sky gradient,
/// lit meshes with fog into a multisampled target, outlines (stencil masked,
/// pushed out a fixed number of pixels), particles as camera-facing quads,
/// then a full-screen pass with chromatic aberration and vignette into the
/// letterboxed canvas, and the interface on top.
///
/// Construct it with a current GL context; destroy it while that context is
/// still current.
#include <GLES3/gl3.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/gl/gl_mesh_cache.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_program_cache.h"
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

 private:
  void EnsureTargets(int width, int height);
  void FreeTargets();
  /// The 3D picture into the resolved scene texture, for the full-screen pass.
  void DrawScene(const FrameDrawList& f, const UiDrawList& ui);
  void DrawShadows(const FrameDrawList& f);
  void DrawSky(const FrameDrawList& f);
  void DrawMeshes(const FrameDrawList& f);
  void DrawOutlines(const FrameDrawList& f);
  void DrawParticles(const FrameDrawList& f);
  void DrawPost(const FrameDrawList& f);

  Surface surface_;
  bool ok_ = false;
  GlProgramCache::Stats cacheStats_;
  GlProgram shadow_, lit_, outline_, sky_, post_, particle_;
  GlUiPass ui_;
  GlMeshCache meshes_;
  GLuint emptyVao_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
  std::size_t particleIboQuads_ = 0;
  std::vector<float> particleVerts_;
  // Shadow casters ordered by mesh (with their item index), and one batch's
  // matrices: kept between frames so the pass allocates nothing.
  std::vector<std::pair<const MeshData*, std::size_t>> shadowOrder_;
  std::vector<Mat4> shadowMvps_;

  // The scene renders at the canvas size: multisampled, then resolved into
  // a texture that the full-screen pass reads.
  int targetW_ = 0, targetH_ = 0, samples_ = 0;
  GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  GLuint resolveFbo_ = 0, resolveTex_ = 0;
  CanvasViewport canvas_;
  int frames_ = 0;
  int drawCalls_ = 0;      // of the frame being drawn, before the interface's
  int lastDrawCalls_ = 0;  // of the last whole frame
};
