#pragma once
/// The sun: a directional light shining along its node's forward axis, with
/// the ambient light of the scene and an optional shadow map.
#include "core/math.h"
#include "platform/engine/component.h"

class Light : public Component {
 public:
  Rgba color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  /// Light that reaches every surface, shadowed or not.
  Rgba ambient{0.45f, 0.47f, 0.52f, 1};
  bool shadows = true;
  /// How dark a full shadow is, 0..1 (1 leaves only the ambient light).
  float shadowStrength = 0.8f;
  /// Shadows are drawn this far around the camera's view, in metres.
  float shadowDistance = 35;

  void Reflect(Fields& f) override {
    f("color", color);
    f("intensity", intensity);
    f("ambient", ambient);
    f("shadows", shadows);
    f("shadowStrength", shadowStrength);
    f("shadowDistance", shadowDistance);
  }

  /// Unit direction the light travels in.
  Vec3 Direction() const;

  void OnEnable() override;
  void OnDisable() override;
};
