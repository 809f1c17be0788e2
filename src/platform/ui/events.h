#pragma once
/// Pointer events of the user interface and the interfaces that receive them.
/// A component that wants an event implements the matching interface; the UI
/// system hands the event to the first enabled component implementing it on
/// the topmost raycast target under the pointer or on its nearest ancestor,
/// so a label on a button does not swallow the button's press.
#include "core/math.h"

/// One pointer event, positions in reference pixels from the bottom-left.
struct PointerEvent {
  Vec2 position{0};       ///< where the pointer is now
  Vec2 pressPosition{0};  ///< where it went down
  Vec2 delta{0};          ///< movement since the previous event of this press
};

/// The pointer went down over this element.
class UiPointerDownHandler {
 public:
  virtual ~UiPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};

/// The pointer moved while held, after going down over this element (wherever
/// it is now).
class UiDragHandler {
 public:
  virtual ~UiDragHandler() = default;
  virtual void OnDrag(const PointerEvent& e) = 0;
};

/// The pointer went up after going down over this element (wherever it is now).
class UiPointerUpHandler {
 public:
  virtual ~UiPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};

/// The pointer went down and up over this element.
class UiClickHandler {
 public:
  virtual ~UiClickHandler() = default;
  virtual void OnClick(const PointerEvent& e) = 0;
};

/// An element the hit test can find: images and labels that are raycast
/// targets, and controls that catch the pointer over their whole rectangle.
class UiRaycastTarget {
 public:
  virtual ~UiRaycastTarget() = default;
  virtual bool IsRaycastTarget() const = 0;
};
