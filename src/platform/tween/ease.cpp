#include "platform/tween/ease.h"

#include <cmath>

#include "core/math.h"

namespace tween {

namespace {
// The usual overshoot of the back curves: about 10 % past the end.
constexpr float kBack = 1.70158f;
}  // namespace

float Evaluate(Ease ease, float t) {
  t = math::Clamp01(t);
  // The ends are pinned so that a finished tween lands exactly on its value.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InSine:
      return 1.f - std::cos(t * math::kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * math::kPi * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.f - std::cos(t * math::kPi));
    case Ease::InBack:
      return t * t * ((kBack + 1.f) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1.f;
      return 1.f + u * u * ((kBack + 1.f) * u + kBack);
    }
  }
  return t;
}

}  // namespace tween
