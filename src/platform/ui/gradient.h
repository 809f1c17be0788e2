#pragma once
/// A colour gradient over 0..1, as health bars use to tint their fill.
/// Authored as
///   { "mode": "Blend", "colorKeys": [ { "color": [1,0,0,1], "time": 0 }, ... ],
///     "alphaKeys": [ { "alpha": 1, "time": 0 } ] }
/// Without alpha keys the alpha comes from the colour keys.
#include <vector>

#include "core/math.h"
#include "platform/engine/fields.h"

enum class GradientMode { Blend, Fixed };
STILLSHOT_ENUM(GradientMode, "Blend", "Fixed")

struct GradientColorKey {
  Rgba color;
  float time = 0;
  void Reflect(Fields& f) {
    f("color", color);
    f("time", time);
  }
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  void Reflect(Fields& f) {
    f("alpha", alpha);
    f("time", time);
  }
};

struct Gradient {
  GradientMode mode = GradientMode::Blend;
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;

  void Reflect(Fields& f) {
    f("mode", mode);
    f("colorKeys", colorKeys);
    f("alphaKeys", alphaKeys);
  }

  /// The colour at `t` (clamped to 0..1). Blend interpolates linearly between
  /// the keys around `t`; Fixed takes the first key at or after `t`. Before the
  /// first key and after the last the end keys hold; no keys give white.
  Rgba Evaluate(float t) const;
};
