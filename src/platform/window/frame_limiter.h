#pragma once
/// Holds a windowed run to the frame rate the scene asks for
/// (Time::targetFrameRate). Where the display's vsync gives that rate the
/// swap itself waits and the limiter only watches; where it does not (no
/// vsync, as on a virtual display, or another refresh rate) the limiter
/// sleeps out the rest of each frame. A vsync that claims the rate but lets
/// frames through faster is noticed within a second and the limiter takes
/// over. The clock and the sleep are given, so tests run it on a clock of
/// their own.
#include <functional>

class FrameLimiter {
 public:
  /// Seconds on a monotonic clock.
  using Clock = std::function<double()>;
  using Sleep = std::function<void(double seconds)>;

  FrameLimiter(Clock now, Sleep sleep) : now_(std::move(now)), sleep_(std::move(sleep)) {}

  /// Call once a frame, after it has been presented. `targetFrameRate` <= 0
  /// means as fast as the display allows; `vsyncPaces` that the swap waits
  /// for a refresh matching the target.
  void EndFrame(int targetFrameRate, bool vsyncPaces);

  /// Whether the limiter sleeps to hold the rate (else vsync, or no cap).
  bool Sleeping() const { return sleeping_; }
  /// Whether a vsync that claimed the rate was found letting frames through faster.
  bool VsyncDistrusted() const { return distrusted_; }

  /// Frames looked at before a claimed vsync is trusted or not.
  static constexpr int kVsyncCheckFrames = 30;

 private:
  void SleepOut(double period);

  Clock now_;
  Sleep sleep_;
  int target_ = 0;
  double next_ = 0;
  bool started_ = false, sleeping_ = false, distrusted_ = false;
  // The vsync check: when the frames since it began started.
  double checkStart_ = 0;
  int checkFrames_ = -1;
};
