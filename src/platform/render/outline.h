#pragma once
/// Highlight around the silhouette of every renderer on this node and below
/// (an enemy's whole body when it sits on the enemy's root). Scripts switch
/// it with the component's enabled flag.
#include "core/math.h"
#include "platform/engine/component.h"

class Outline : public Component {
 public:
  Rgba color{1, 0.25f, 0.15f, 1};
  /// Thickness in reference pixels, the same at any distance.
  float width = 6;

  void Reflect(Fields& f) override {
    f("color", color);
    f("width", width);
  }

  void OnEnable() override;
  void OnDisable() override;
};
