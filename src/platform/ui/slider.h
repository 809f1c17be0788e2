#pragma once
/// A bar that shows a value (health, loading progress): the fill rectangle
/// stretches from the start of the slider to the value's place. It shows a
/// value; the pointer does not change it.
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class Node;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
STILLSHOT_ENUM(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")

class Slider : public Component {
 public:
  /// The fill's node (a UiRect under the slider, usually with the fill
  /// image); its anchors along the direction are set from the value.
  Ref<Node> fillRect;
  /// Optional knob placed at the value.
  Ref<Node> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;

  void Reflect(Fields& f) override {
    f("value", value_);
    f("minValue", minValue);
    f("maxValue", maxValue);
    f("direction", direction);
    f("fillRect", fillRect);
    f("handleRect", handleRect);
  }
  void OnCreate() override { Apply(); }
  void OnEnable() override { Apply(); }

  float Value() const { return value_; }
  /// Stores the value clamped to minValue..maxValue and moves the fill.
  void SetValue(float v);
  /// The value as 0..1 of the range.
  float NormalizedValue() const;

 private:
  void Apply();
  float value_ = 0;
};
