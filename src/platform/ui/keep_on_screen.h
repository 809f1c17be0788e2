#pragma once
/// Keeps a world canvas (a popup hung in the scene, such as the headshot
/// label) inside the 9:16 picture less `margin` reference pixels on every
/// side, as the main camera sees it. Where the popup wants to be is its
/// place and scale when it starts; every frame, after everything has moved,
/// it is put back there and then, if it would not fit, shrunk until it
/// does (close up) and slid along the screen until it is inside (at the
/// picture's edges). The canvas is expected to face the camera.
#include "core/math.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class KeepOnScreen : public Component {
 public:
  /// Reference pixels kept free at each edge (phones round their corners,
  /// and SDL reports no safe-area insets).
  float margin = 48;

  void Reflect(Fields& f) override { f("margin", margin); }
  void OnStart() override;
  void OnLateFrame() override;

 private:
  Vec3 wantedPosition_{0};
  Vec3 wantedScale_{1};
};
