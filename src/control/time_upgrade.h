#pragma once
/// The clock pickup of the second tutorial level: it bobs and spins, in game
/// time, until the tutorial collects it and calls `KillTween`.
#include <string>

#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class TimeUpgrade : public Script {
 public:
  /// The clock model that is animated.
  SceneNode clock;
  /// Seconds for one full turn (a duration, despite the name).
  float rotateSpeed = 1;
  /// Seconds for one rise, and again for one fall, of the bob.
  float moveSpeed = 5;
  /// Heard when the clock is collected.
  std::string pickupSound = "clock_pickup";

  void Reflect(Fields& f) override {
    f("clock", clock);
    f("rotateSpeed", rotateSpeed);
    f("moveSpeed", moveSpeed);
    f("pickupSound", pickupSound);
  }
  void OnStart() override;

  /// Stops the bob and the spin where they stand.
  void KillTween();
};
