/*
 * Turns a value within a range into anchors on the fill and handle rectangles, leaving their
 * actual placement to the layout.
 */
#include "platform/ui/slider.h"

#include <algorithm>

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/ui/rect.h"

STILLSHOT_COMPONENT(Slider);

void Slider::SetValue(float v) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value_ = std::clamp(v, lo, hi);
  Apply();
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for an inverted range: min 10, max 0, value 2 gives -8 / -10 = 0.8.
  return math::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::Apply() {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // The range fields are public and may have changed since the value was stored.
  value_ = std::clamp(value_, lo, hi);
  float t = NormalizedValue();
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  if (Node* f = fillRect.get())
    if (auto* r = f->GetComponent<UiRect>()) {
      // At t = 0.25 a reversed fill spans 0.75 to 1.
      r->anchorMin[axis] = reversed ? 1 - t : 0;
      r->anchorMax[axis] = reversed ? 1 : t;
    }
  if (Node* h = handleRect.get())
    if (auto* r = h->GetComponent<UiRect>()) {
      float at = reversed ? 1 - t : t;
      r->anchorMin[axis] = at;
      r->anchorMax[axis] = at;
    }
}
