#pragma once
/// A pulsing hand on the interface that draws the eye to what the tutorial
/// wants tapped. The pulse counts game time, so it slows with slow motion.
/// On a machine with a keyboard, C shows or hides the picture.
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"
#include "platform/tween/ease.h"

class Hand : public Script {
 public:
  /// Uniform scale the pulse swells to, and seconds of one swell.
  static constexpr float kPulseScale = 1.1f;
  static constexpr float kPulseDuration = 0.5f;

  /// The picture that C toggles.
  SceneNode image;
  /// Curve of each swell and shrink.
  Ease ease = Ease::OutBack;

  void Reflect(Fields& f) override;
  void OnStart() override;
  void OnFrame() override;
};
