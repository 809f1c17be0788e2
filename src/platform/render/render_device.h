#pragma once
/// Where a frame goes: the GLES renderer behind a window or an offscreen
/// surface. Without a device the render system is the null renderer of
/// headless runs and draws nothing.
#include <cstdint>
#include <vector>

#include "platform/render/quality.h"

struct FrameDrawList;
struct UiDrawList;

/// Pixels read back from the canvas, rows top to bottom, RGBA8.
struct CanvasImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

class RenderDevice {
 public:
  virtual ~RenderDevice() = default;
  /// Draws the scene, the full-screen pass and the UI on top.
  virtual void DrawFrame(const FrameDrawList& frame, const UiDrawList& ui) = 0;
  /// The canvas (the letterboxed 9:16 area) of the frame just drawn.
  virtual bool ReadCanvas(CanvasImage& out) = 0;
  /// Shows the frame (swaps buffers).
  virtual void Present() = 0;
  /// Draw calls the last DrawFrame sent to the GPU, every pass counted (0
  /// when it drew nothing). For measuring, not for steering the frame.
  virtual int LastFrameDrawCalls() const { return 0; }

  /// What the device draws now.
  struct QualityState {
    QualityTier tier = QualityTier::High;
    float scale = 1;  ///< of the 3D picture, per axis, against the canvas
    bool adaptive = false;
  };
  /// Picks the tier by `policy` and starts the picture at full scale.
  virtual void SetQuality(const QualityPolicy& policy) { (void)policy; }
  virtual QualityState Quality() const { return {}; }
};
