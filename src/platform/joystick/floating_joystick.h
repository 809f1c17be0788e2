#pragma once
/// The floating on-screen joystick. It catches the pointer over its own
/// rectangle: on down it moves its ring (`background`) so that the ring's
/// centre is under the finger; while the finger drags it reports two axes in
/// -1..1 from the finger's offset from the ring's centre, measured in ring
/// radii (inside `deadZone` both are 0; beyond one radius the offset is cut to
/// length 1) and places the handle at that offset times `handleRange`; on up
/// both axes return to 0 and the handle to the centre. It never shows or
/// hides the ring: its owner does (a game control derives from it and
/// decides when the ring shows).
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/events.h"

class Node;

class FloatingJoystick : public Script,
                         public UiRaycastTarget,
                         public UiPointerDownHandler,
                         public UiDragHandler,
                         public UiPointerUpHandler {
 public:
  void Reflect(Fields& f) override {
    f("handleRange", handleRange);
    f("deadZone", deadZone);
    f("background", background);
    f("handle", handle);
  }

  /// Centres the handle in the ring (pivots and anchors to the middle).
  void OnStart() override;
  /// A joystick switched off mid-drag lets go.
  void OnDisable() override;

  /// Axes of the current drag, each in -1..1; 0 when no finger is down.
  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vec2 Direction() const { return input_; }

  bool IsRaycastTarget() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 protected:
  /// Handle travel in ring radii at full tilt.
  float handleRange = 1;
  /// Offsets shorter than this (in ring radii) read as 0.
  float deadZone = 0;
  /// The ring, with the handle below it.
  Ref<Node> background;
  Ref<Node> handle;

  /// Recomputes the axes and the handle from a pointer position.
  void Track(Vec2 pointer);
  /// Axes to 0, handle to the centre.
  void Release();

 private:
  Vec2 input_{0};
};
