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
///
/// A drop that did not make frames cheaper is taken back (a device may
/// draw a full-size picture by a cheaper road than a scaled one), and the
/// next drop waits, twice as long after each such miss. For the same reason
/// a reduced scale now and then tries the full size for one window, and
/// keeps it when it costs no more.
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
    /// A drop must bring the median below this share of the one before it.
    float dropGain = 0.95f;
    /// Windows to hold at a scale after a drop that bought nothing.
    int dropRetryWindows = 30;
    /// Windows at a reduced scale before the full size is tried again.
    int probeWindows = 60;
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
  float dropFrom_ = 0;     // the scale before a drop not yet judged, else 0
  float dropMedian_ = 0;   // the median that made it
  int dropWait_ = 0;       // windows before another drop may be tried
  int dropBackoff_ = 0;
  float probeFrom_ = 0;    // the scale a full-size trial left, else 0
  float probeMedian_ = 0;  // its median there
  int probeWait_ = 0;
  int probeBackoff_ = 0;
};
