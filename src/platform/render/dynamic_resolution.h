#pragma once
/// Chooses the scale of the 3D picture (a share of the canvas on each axis)
/// from the measured GPU time of the frames drawn at the current scale.
///
/// It looks at the median of a window of frames, so a single slow frame
/// (a shader compiled at its first draw, a level loading) moves nothing.
/// Over budget it drops at once to the scale whose area should fit; well
/// under budget it climbs one step at a time, and only when the step is
/// predicted to stay under budget. Between the two it holds: the band is
/// what keeps the picture from flickering between two sizes. A climb that
/// has to be taken back doubles the wait before the next climb.
#include <vector>

class DynamicResolution {
 public:
  struct Config {
    float minScale = 0.5f, maxScale = 1.f;
    /// What the picture's GPU work may take, in ms: the frame's budget less
    /// what the game itself needs.
    float targetMs = 12.f;
    /// Scales change in multiples of this.
    float step = 0.05f;
    /// Frames measured before a decision, after a few are let pass.
    int window = 10;
    int settleFrames = 3;
    /// Climb only while the median is below this share of the target.
    float climbBelow = 0.75f;
  };

  DynamicResolution();
  explicit DynamicResolution(Config config);

  /// Starts again at `scale` with nothing measured.
  void Reset(float scale);
  /// A frame drawn at Scale() took `gpuMs`. True when the scale changed.
  bool Report(float gpuMs);
  float Scale() const { return scale_; }

 private:
  float Snap(float scale) const;
  void Change(float scale);

  Config config_;
  float scale_ = 1.f;
  std::vector<float> samples_;
  int skip_ = 0;
  int climbWait_ = 0;      // windows to hold before the next climb
  int climbBackoff_ = 0;   // what climbWait_ starts from after a climb taken back
  bool lastWasClimb_ = false;
};
