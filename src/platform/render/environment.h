#pragma once
/// Sky and fog of a scene or level: a vertical gradient behind everything and
/// a distance fog toward the horizon colour, so that depth reads at a glance
/// on a small screen. Without one, the renderer uses these defaults.
#include "core/math.h"
#include "platform/engine/component.h"

class Environment : public Component {
 public:
  Rgba skyTop{0.42f, 0.62f, 0.86f, 1};
  Rgba skyHorizon{0.86f, 0.9f, 0.94f, 1};
  /// Below the horizon (seen only where no geometry covers it).
  Rgba ground{0.55f, 0.55f, 0.58f, 1};
  /// Fog starts at this distance from the camera and is full at fogEnd;
  /// fogEnd <= fogStart turns fog off.
  float fogStart = 25;
  float fogEnd = 120;

  void Reflect(Fields& f) override {
    f("skyTop", skyTop);
    f("skyHorizon", skyHorizon);
    f("ground", ground);
    f("fogStart", fogStart);
    f("fogEnd", fogEnd);
  }

  void OnEnable() override;
  void OnDisable() override;
};
