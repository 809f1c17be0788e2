#include "platform/ui/gradient.h"

#include <algorithm>

namespace {

// Keys may be authored in any order; evaluation wants them by time. Health
// bars evaluate every hit, so the order goes into a list that keeps its
// storage, by a stable insertion sort (a gradient has a handful of keys).
template <class Key>
const std::vector<const Key*>& ByTime(const std::vector<Key>& keys) {
  thread_local std::vector<const Key*> out;
  out.clear();
  for (auto& k : keys) out.push_back(&k);
  for (std::size_t i = 1; i < out.size(); ++i) {
    const Key* item = out[i];
    std::size_t j = i;
    for (; j > 0 && item->time < out[j - 1]->time; --j) out[j] = out[j - 1];
    out[j] = item;
  }
  return out;
}

// Index of the first key at or after t and the blend factor from the one
// before it; (i, 1) when t is at or past key i with nothing to blend.
template <class Key>
std::pair<std::size_t, float> Locate(const std::vector<const Key*>& keys, float t) {
  std::size_t i = 0;
  while (i < keys.size() && keys[i]->time < t) ++i;
  if (i == 0) return {0, 1.f};
  if (i == keys.size()) return {keys.size() - 1, 1.f};
  float t0 = keys[i - 1]->time, t1 = keys[i]->time;
  float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1.f;
  return {i, u};
}

}  // namespace

Rgba Gradient::Evaluate(float t) const {
  t = math::Clamp01(t);
  Rgba out{1, 1, 1, 1};
  if (!colorKeys.empty()) {
    const auto& keys = ByTime(colorKeys);
    auto [i, u] = Locate(keys, t);
    Rgba b = keys[i]->color;
    if (mode == GradientMode::Fixed || i == 0 || u >= 1.f) {
      out = b;
    } else {
      Rgba a = keys[i - 1]->color;
      out = {math::LerpUnclamped(a.r, b.r, u), math::LerpUnclamped(a.g, b.g, u), math::LerpUnclamped(a.b, b.b, u),
             math::LerpUnclamped(a.a, b.a, u)};
    }
  }
  if (!alphaKeys.empty()) {
    const auto& keys = ByTime(alphaKeys);
    auto [i, u] = Locate(keys, t);
    float b = keys[i]->alpha;
    out.a = (mode == GradientMode::Fixed || i == 0 || u >= 1.f) ? b : math::LerpUnclamped(keys[i - 1]->alpha, b, u);
  }
  return out;
}
