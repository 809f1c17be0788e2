#include "platform/window/frame_limiter.h"

namespace {
// Frames faster than this share of the period, on average, are frames a
// working vsync would have held back.
constexpr double kTooFast = 0.9;
}  // namespace

void FrameLimiter::EndFrame(int targetFrameRate, bool vsyncPaces) {
  if (targetFrameRate != target_) {
    target_ = targetFrameRate;
    started_ = false;
    checkFrames_ = -1;
  }
  if (target_ <= 0) {
    sleeping_ = false;
    return;
  }
  const double period = 1.0 / target_;
  if (vsyncPaces && !distrusted_) {
    sleeping_ = false;
    const double now = now_();
    if (checkFrames_ < 0) {
      checkStart_ = now;
      checkFrames_ = 0;
    } else if (++checkFrames_ >= kVsyncCheckFrames) {
      if ((now - checkStart_) / checkFrames_ < period * kTooFast) distrusted_ = true;
      checkStart_ = now;
      checkFrames_ = 0;
    }
    if (!distrusted_) return;
    started_ = false;
  }
  sleeping_ = true;
  SleepOut(period);
}

void FrameLimiter::SleepOut(double period) {
  double now = now_();
  // Fallen behind by more than a frame (a slow frame, a stall): start over
  // from now instead of rushing frames out to catch up.
  if (!started_ || now > next_ + period) next_ = now;
  started_ = true;
  if (next_ > now) sleep_(next_ - now);
  next_ += period;
}
