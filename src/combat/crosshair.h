#pragma once
/// The crosshair of the combat screen: flashes red where the player tapped to
/// shoot and fades out over half a second of real time.
#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/image.h"

class Crosshair : public Script {
 public:
  static constexpr float kFadeDuration = 0.5f;
  static constexpr Rgba kRed{1, 0, 0, 1};
  static constexpr Rgba kGreen{0, 1, 0, 1};

  Ref<Image> crosshairImage;
  /// Layers of enemies for the hover test.
  LayerMask enemyLayer;

  void Reflect(Fields& f) override;

  /// The flash of a manual shot: to the pointer, any running fade finished
  /// at once, red, then a fresh linear fade to transparent on real time.
  /// The node stays active; the image is simply transparent afterwards.
  void SetActive();
  void SetActive(bool active);
  void SetColor(Rgba color);

 private:
  /// Green while the pointer is over an enemy, red otherwise. Kept for a
  /// hover look; nothing runs it during play.
  void GetTargetPos();

  bool entered = false;
};
