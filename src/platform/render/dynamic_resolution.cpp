#include "platform/render/dynamic_resolution.h"

#include <algorithm>
#include <cmath>
#include <utility>

DynamicResolution::DynamicResolution() : DynamicResolution(Config{}) {}

DynamicResolution::DynamicResolution(Config config) : config_(config) {
  samples_.reserve(static_cast<std::size_t>(std::max(config_.window, 1)));
  Reset(config_.maxScale);
}

void DynamicResolution::Reset(float scale) {
  scale_ = Snap(scale);
  samples_.clear();
  skip_ = config_.settleFrames;
  climbWait_ = 0;
  climbBackoff_ = 0;
  lastWasClimb_ = false;
  dropFrom_ = 0;
  dropMedian_ = 0;
  dropWait_ = 0;
  dropBackoff_ = 0;
  probeFrom_ = 0;
  probeMedian_ = 0;
  probeWait_ = config_.probeWindows;
  probeBackoff_ = config_.probeWindows;
}

float DynamicResolution::Snap(float scale) const {
  float s = std::round(scale / config_.step) * config_.step;
  return std::clamp(s, config_.minScale, config_.maxScale);
}

void DynamicResolution::Change(float scale) {
  scale_ = scale;
  samples_.clear();
  // The new size's first frames make new targets and are not typical.
  skip_ = config_.settleFrames;
}

bool DynamicResolution::Report(float gpuMs) {
  if (!(gpuMs >= 0) || !std::isfinite(gpuMs)) return false;
  if (skip_ > 0) {
    --skip_;
    return false;
  }
  samples_.push_back(gpuMs);
  if (static_cast<int>(samples_.size()) < std::max(config_.window, 1)) return false;
  auto mid = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
  std::nth_element(samples_.begin(), mid, samples_.end());
  const float median = *mid;
  samples_.clear();

  const float target = config_.targetMs;
  if (dropFrom_ > 0) {
    const float from = std::exchange(dropFrom_, 0.f);
    if (median >= dropMedian_ * config_.dropGain) {
      dropBackoff_ = dropBackoff_ > 0 ? dropBackoff_ * 2 : config_.dropRetryWindows;
      dropWait_ = dropBackoff_;
      lastWasClimb_ = false;
      Change(from);
      return true;
    }
  }
  if (probeFrom_ > 0) {
    const float from = std::exchange(probeFrom_, 0.f);
    if (median > probeMedian_) {
      probeBackoff_ *= 2;
      probeWait_ = probeBackoff_;
      Change(from);
      return true;
    }
    // The full size is as cheap: stay, and do not drop straight back.
    probeBackoff_ = config_.probeWindows;
    dropWait_ = std::max(dropWait_, config_.dropRetryWindows);
    return false;
  }
  if (scale_ < config_.maxScale && config_.probeWindows > 0 && --probeWait_ <= 0) {
    probeFrom_ = scale_;
    probeMedian_ = median;
    lastWasClimb_ = false;
    Change(config_.maxScale);
    return true;
  }
  if (dropWait_ > 0) --dropWait_;
  if (median > target && scale_ > config_.minScale && dropWait_ == 0) {
    // Pixel work goes with the area: the scale that fits, rounded down.
    float fit = scale_ * std::sqrt(target / median);
    float next = std::floor(fit / config_.step + 1e-4f) * config_.step;
    next = std::clamp(std::min(next, scale_ - config_.step), config_.minScale, config_.maxScale);
    // Taking back a climb is a return to a size known to fit, not a trial.
    if (lastWasClimb_) climbBackoff_ = std::max(1, climbBackoff_ * 2);
    dropFrom_ = lastWasClimb_ ? 0.f : scale_;
    dropMedian_ = median;
    climbWait_ = climbBackoff_;
    lastWasClimb_ = false;
    Change(next);
    return true;
  }
  if (median < target * config_.climbBelow && scale_ < config_.maxScale) {
    if (climbWait_ > 0) {
      --climbWait_;
      return false;
    }
    const float next = std::min(scale_ + config_.step, config_.maxScale);
    const float grow = (next * next) / (scale_ * scale_);
    if (median * grow >= target * 0.9f) return false;  // the step itself would go over
    lastWasClimb_ = true;
    Change(next);
    return true;
  }
  // A window inside the band: whatever was climbed to holds, and a later
  // drop is not blamed on that climb.
  lastWasClimb_ = false;
  return false;
}
