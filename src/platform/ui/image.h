#pragma once
/// A picture on the interface: one of the procedural sprites ("white",
/// "circle", "ring", "roundedRect", "hand", "crosshair", "heart", "coin",
/// "clock", and "frame", a soft screen rim to slice; empty is white), tinted
/// by its colour. Sliced images keep the sprite's corners unstretched (rounded
/// cards and buttons, the frame); filled images show `fillAmount` of the
/// picture from the left or the bottom. The kind is authored as "imageType"
/// ("type" names the component in content).
#include <string>

#include "platform/engine/fields.h"
#include "platform/ui/graphic.h"

enum class ImageType { Simple, Sliced, Filled };
STILLSHOT_ENUM(ImageType, "Simple", "Sliced", "Filled")
enum class FillMethod { Horizontal, Vertical };
STILLSHOT_ENUM(FillMethod, "Horizontal", "Vertical")

class Image : public UiGraphic {
 public:
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0..1 of the picture shown by a filled image.
  float fillAmount = 1;
  /// Fit the sprite inside the rectangle keeping its proportions.
  bool preserveAspect = false;
  /// Sliced corners are drawn this many reference pixels per sprite pixel.
  float pixelsPerUnitMultiplier = 1;

  void Reflect(Fields& f) override {
    ReflectGraphic(f);
    f("sprite", sprite);
    f("imageType", type);
    f("fillMethod", fillMethod);
    f("fillAmount", fillAmount);
    f("preserveAspect", preserveAspect);
    f("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
  }

  void BuildQuads(const UiGeometry& g, std::vector<UiLocalQuad>& out) const override;
};
