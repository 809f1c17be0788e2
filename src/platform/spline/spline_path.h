#pragma once
/// A smooth path through authored control points (a centripetal Catmull-Rom
/// curve, which neither overshoots nor loops between unevenly spaced points).
/// The curve is sampled into `resolution` samples per span; the samples form
/// the polyline on which lengths, projections and positions are measured, so
/// those three always agree with each other. A percent is the share of the
/// path's length from its start: 0 at the first point, 1 at the last.
#include <cstdint>
#include <vector>

#include "core/math.h"
#include "platform/engine/component.h"

/// One sample of the path, in world space.
struct SplineSample {
  Vec3 position{0};
  Vec3 up{0, 1, 0};
  /// Unit tangent in the walking direction.
  Vec3 direction{0, 0, 1};
  Rgba color;
  float size = 1;
  /// Share of the path's length from its start, 0..1.
  double percent = 0;
};

/// The point of the path nearest to another.
struct SplineProjection {
  Vec3 position{0};
  double percent = 0;
};

class SplinePath : public Component {
 public:
  /// Control points in the node's local space, in walking order.
  std::vector<Vec3> points;
  /// Samples per span between two control points.
  int resolution = 10;
  /// Colour and size every sample carries.
  Rgba color;
  float size = 1;

  void Reflect(Fields& f) override;

  /// The samples, first point to last (one sample for a single point, none
  /// without points).
  const std::vector<SplineSample>& Samples() const;
  /// Copies the samples into `out`.
  void GetSamples(std::vector<SplineSample>& out) const { out = Samples(); }

  /// Length of the path between two percents (in either order).
  float CalculateLength(double from = 0, double to = 1) const;
  /// The nearest point of the path to `point`, and its percent.
  SplineProjection Project(Vec3 point) const;
  /// The position at a percent (clamped to 0..1).
  Vec3 EvaluatePosition(double percent) const;
  /// A full sample at a percent, interpolated between the samples around it.
  SplineSample Evaluate(double percent) const;

  /// Drops the cached samples; they are also rebuilt on their own when the
  /// points, the resolution or the node's pose change.
  void Invalidate() { cacheValid_ = false; }

 private:
  void Refresh() const;
  /// Index i of the samples with percent in [i, i + 1], and the share t between them.
  void Locate(double percent, std::size_t& i, double& t) const;

  mutable std::vector<SplineSample> samples_;
  mutable std::vector<double> distance_;  // from the start, per sample
  mutable double length_ = 0;
  mutable bool cacheValid_ = false;
  mutable std::vector<Vec3> cachedPoints_;
  mutable int cachedResolution_ = 0;
  mutable Rgba cachedColor_;
  mutable float cachedSize_ = 0;
  mutable std::uint64_t cachedVersion_ = 0;
};
