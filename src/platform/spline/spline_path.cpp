/*
 * Samples the control points into a world-space polyline and answers length, position and
 * projection queries on it. Each public query first calls Refresh, which rebuilds the samples,
 * their running distances and the total length if an input has changed. Const calls may therefore
 * rewrite the cache, and the reference Samples returns shows new contents after a rebuild. Locate
 * turns a percent into a segment for Evaluate, while Project goes the other way, from a point to a
 * percent.
 */
#include "platform/spline/spline_path.h"

#include <algorithm>
#include <limits>

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/spline/catmull_rom.h"

STILLSHOT_COMPONENT(SplinePath);

namespace {

// More samples than this per span buy nothing but memory.
constexpr int kMaxResolution = 1000;

/// `up` made square to `dir`; another axis when they are parallel.
Vec3 UpAcross(Vec3 up, Vec3 dir, Vec3 fallback) {
  // Removes the part of `up` that lies along the unit vector `dir`: up (0, 1, 0) and dir (0.6,
  // 0.8, 0) leave (-0.48, 0.36, 0), which normalises to (-0.8, 0.6, 0).
  Vec3 u = math::SafeNormalize(up - dir * glm::dot(up, dir));
  if (u != Vec3(0)) return u;
  u = math::SafeNormalize(fallback - dir * glm::dot(fallback, dir));
  return u != Vec3(0) ? u : Vec3(0, 1, 0);
}

}  // namespace

void SplinePath::Reflect(Fields& f) {
  f("points", points);
  f("resolution", resolution);
  f("color", color);
  f("size", size);
}

void SplinePath::Refresh() const {
  const Node* n = node();
  const std::uint64_t version = n ? n->TransformVersion() : 0;
  // The fields are public and can be edited without notice, so their values are compared with
  // copies from the last build. The node's version counts too because the samples are in world
  // space.
  if (cacheValid_ && version == cachedVersion_ && resolution == cachedResolution_ && cachedPoints_ == points &&
      cachedColor_ == color && cachedSize_ == size)
    return;
  cacheValid_ = true;
  cachedVersion_ = version;
  cachedResolution_ = resolution;
  cachedPoints_ = points;
  cachedColor_ = color;
  cachedSize_ = size;

  const Mat4 world = n ? n->WorldMatrix() : Mat4(1);
  // Drops the translation, which must not affect directions.
  const glm::mat3 linear(world);
  const Vec3 nodeUp = math::SafeNormalize(linear * Vec3(0, 1, 0));
  const Vec3 nodeForward = math::SafeNormalize(linear * Vec3(0, 0, 1));

  auto curve = spline_detail::SampleCurve(points, std::clamp(resolution, 1, kMaxResolution));
  samples_.assign(curve.size(), SplineSample{});
  distance_.assign(curve.size(), 0.0);
  for (std::size_t i = 0; i < curve.size(); ++i) {
    SplineSample& s = samples_[i];
    s.position = Vec3(world * Vec4(curve[i].position, 1));
    s.direction = math::SafeNormalize(linear * curve[i].tangent);
    s.color = color;
    s.size = size;
    // Measured after the transform, so the node's scale counts in the length.
    if (i > 0) distance_[i] = distance_[i - 1] + math::Distance(samples_[i - 1].position, s.position);
  }
  // Where the curve stands still it has no tangent of its own: borrow the
  // chord to a neighbour, then the node's forward.
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    SplineSample& s = samples_[i];
    if (s.direction != Vec3(0)) continue;
    // Looks ahead past coinciding samples first, so a stop in mid-path faces the way the path goes
    // on; only a stop at the end has to look back.
    for (std::size_t j = i + 1; j < samples_.size() && s.direction == Vec3(0); ++j)
      s.direction = math::SafeNormalize(samples_[j].position - s.position);
    for (std::size_t j = i; j-- > 0 && s.direction == Vec3(0);)
      s.direction = math::SafeNormalize(s.position - samples_[j].position);
    if (s.direction == Vec3(0)) s.direction = nodeForward != Vec3(0) ? nodeForward : Vec3(0, 0, 1);
  }
  length_ = distance_.empty() ? 0.0 : distance_.back();
  const std::size_t count = samples_.size();
  for (std::size_t i = 0; i < count; ++i) {
    SplineSample& s = samples_[i];
    s.up = UpAcross(nodeUp != Vec3(0) ? nodeUp : Vec3(0, 1, 0), s.direction, nodeForward);
    // Distances 0, 1 and 4 give percents 0, 0.25 and 1.
    if (length_ > 0)
      s.percent = distance_[i] / length_;
    else
      // A path of zero length still runs from 0 to 1, by sample.
      s.percent = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
  }
  if (count > 1) samples_.back().percent = 1.0;
}

const std::vector<SplineSample>& SplinePath::Samples() const {
  Refresh();
  return samples_;
}

// Reads the cache as it stands, so the caller must have run Refresh. With two or more samples, `i`
// stops at count - 2, which keeps i + 1 a valid index.
void SplinePath::Locate(double percent, std::size_t& i, double& t) const {
  const std::size_t count = samples_.size();
  i = 0;
  t = 0;
  if (count < 2) return;
  percent = std::clamp(percent, 0.0, 1.0);
  if (length_ <= 0) {
    // Without length the percent runs over sample indices: 0.75 of three samples is 1.5, so i = 1
    // and t = 0.5.
    double f = percent * static_cast<double>(count - 1);
    i = std::min(static_cast<std::size_t>(f), count - 2);
    t = f - static_cast<double>(i);
    return;
  }
  const double target = percent * length_;
  // Finds the first sample beyond the target; the segment starts one before it. With distances 0,
  // 2, 2, 5 and percent 0.6 the target is 3, so i = 2 and t = 1/3. A target of exactly 2 also
  // gives i = 2, passing over the empty segment.
  auto it = std::upper_bound(distance_.begin(), distance_.end(), target);
  std::size_t k = it == distance_.begin() ? 0 : static_cast<std::size_t>(it - distance_.begin()) - 1;
  i = std::min(k, count - 2);
  const double seg = distance_[i + 1] - distance_[i];
  t = seg > 0 ? std::clamp((target - distance_[i]) / seg, 0.0, 1.0) : 0.0;
}

float SplinePath::CalculateLength(double from, double to) const {
  Refresh();
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, 0.0, 1.0);
  return static_cast<float>(std::abs(to - from) * length_);
}

Vec3 SplinePath::EvaluatePosition(double percent) const { return Evaluate(percent).position; }

SplineSample SplinePath::Evaluate(double percent) const {
  Refresh();
  // Without points the path is taken to lie at the node, with the default direction and up.
  if (samples_.empty()) {
    SplineSample s;
    s.position = node() ? node()->Position() : Vec3(0);
    s.color = color;
    s.size = size;
    return s;
  }
  if (samples_.size() == 1) return samples_[0];
  std::size_t i;
  double t;
  Locate(percent, i, t);
  const SplineSample& a = samples_[i];
  const SplineSample& b = samples_[i + 1];
  const float ft = static_cast<float>(t);
  SplineSample s;
  s.position = a.position + (b.position - a.position) * ft;
  s.direction = math::SafeNormalize(a.direction + (b.direction - a.direction) * ft);
  // Opposite directions cancel out halfway between samples; the earlier one is kept then.
  if (s.direction == Vec3(0)) s.direction = a.direction;
  // Blending leaves `up` neither unit length nor square to the new direction, so both are
  // restored.
  s.up = UpAcross(a.up + (b.up - a.up) * ft, s.direction, a.up);
  Vec4 c = a.color.vec() + (b.color.vec() - a.color.vec()) * ft;
  s.color = Rgba(c.r, c.g, c.b, c.a);
  s.size = a.size + (b.size - a.size) * ft;
  s.percent = std::clamp(percent, 0.0, 1.0);
  return s;
}

SplineProjection SplinePath::Project(Vec3 point) const {
  Refresh();
  SplineProjection best;
  if (samples_.empty()) {
    best.position = node() ? node()->Position() : Vec3(0);
    return best;
  }
  best.position = samples_[0].position;
  if (samples_.size() == 1) return best;
  float bestDist2 = std::numeric_limits<float>::max();
  const std::size_t count = samples_.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    Vec3 a = samples_[i].position, b = samples_[i + 1].position;
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // The foot of the perpendicular, held within the segment: from x = 0 to x = 4, a point at x =
    // 5 gives 20 / 16, clamped to 1. An empty segment uses its start, avoiding a division by zero.
    float t = len2 > 0 ? std::clamp(glm::dot(point - a, ab) / len2, 0.f, 1.f) : 0.f;
    Vec3 c = a + ab * t;
    float d2 = glm::dot(point - c, point - c);
    // Strictly nearer, so among equal distances the one earliest on the path wins.
    if (d2 < bestDist2) {
      bestDist2 = d2;
      best.position = c;
      // Uses the same measure as Locate, by distance or by sample index, so evaluating this
      // percent leads back to the projected point.
      if (length_ > 0)
        best.percent = (distance_[i] + t * (distance_[i + 1] - distance_[i])) / length_;
      else
        best.percent = (static_cast<double>(i) + t) / static_cast<double>(count - 1);
    }
  }
  best.percent = std::clamp(best.percent, 0.0, 1.0);
  return best;
}
