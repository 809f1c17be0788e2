#pragma once
/// Holds the gun hand `distance` away from its holder, toward the aim target,
/// after everything else has moved that frame.
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/node.h"

class HandDirection : public Script {
 public:
  /// The point the hand is held from.
  SceneNode holder;
  /// The point the hand aims toward.
  SceneNode target;
  /// Distance of the hand from the holder; the gun's recoil changes it for
  /// the length of a kick and puts it back.
  float distance = 0.4f;

  void Reflect(Fields& f) override {
    f("holder", holder);
    f("target", target);
    f("distance", distance);
  }
  void OnLateFrame() override;
};
