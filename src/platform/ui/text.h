#pragma once
/// A text label: DejaVu Sans, regular or bold, in reference pixels.
#include <string>

#include "platform/engine/fields.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
STILLSHOT_ENUM(TextAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
               "LowerLeft", "LowerCenter", "LowerRight")

class Text : public UiGraphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  /// Em size in reference pixels (the phone wants 48 or more).
  float fontSize = 48;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool bold = false;
  /// Break lines at spaces to fit the rectangle's width.
  bool wrap = true;
  float lineSpacing = 1;
  /// A dark rim around every glyph so the text reads on any background
  /// (pale sky, bright walls); none while its alpha is 0.
  Rgba outlineColor{0, 0, 0, 0};
  /// Width of the rim in reference pixels.
  float outlineWidth = 4;

  void Reflect(Fields& f) override {
    f("text", text);
    ReflectGraphic(f);
    f("fontSize", fontSize);
    f("alignment", alignment);
    f("bold", bold);
    f("wrap", wrap);
    f("lineSpacing", lineSpacing);
    f("outlineColor", outlineColor);
    f("outlineWidth", outlineWidth);
  }

  void SetText(std::string t) { text = std::move(t); }
  UiTextStyle Style() const;
  /// Size the text takes unwrapped (or wrapped at `width` when > 0).
  Vec2 PreferredSize(float width = 0) const;

  void BuildQuads(const UiGeometry& g, std::vector<UiLocalQuad>& out) const override;
};
