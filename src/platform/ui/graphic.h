#pragma once
/// What images and labels share: a colour, a material (the grey look reads
/// its "_EffectAmount") and whether the hit test can find them.
#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/engine/component.h"
#include "platform/ui/events.h"
#include "platform/ui/material.h"

struct UiGeometry;

/// A quad in a graphic's own frame (relative to its pivot), before the
/// node's transform places it.
struct UiLocalQuad {
  Vec2 min, max;
  Vec2 uvMin{0, 0}, uvMax{1, 1};
  int textureId = 0;
  /// A colour of its own (a text's outline) instead of the graphic's; its
  /// alpha is still multiplied by the graphic's, so it fades along.
  bool ownColor = false;
  Rgba color{1, 1, 1, 1};
};

class UiGraphic : public Component, public UiRaycastTarget {
 public:
  Rgba color{1, 1, 1, 1};
  bool raycastTarget = true;

  bool IsRaycastTarget() const override { return raycastTarget; }

  /// The material; every graphic has one (empty of parameters unless
  /// authored). Replacing it with a script's copy makes that copy drive the
  /// look of this graphic alone.
  const std::shared_ptr<UiMaterial>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<UiMaterial> m) { material_ = m ? std::move(m) : std::make_shared<UiMaterial>(); }
  float EffectAmount() const { return material_->GetFloat(kUiEffectAmount, 0); }

  /// A multiplier over `color` that controls (a button's pressed look) use
  /// without touching the colour scripts set.
  Rgba tint{1, 1, 1, 1};
  /// The colour the quads are drawn with: `color` times `tint`.
  Rgba DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

  /// The quads of this graphic inside its rectangle.
  virtual void BuildQuads(const UiGeometry& g, std::vector<UiLocalQuad>& out) const = 0;

  void OnCloned(const Component& source) override { tint = static_cast<const UiGraphic&>(source).tint; }

 protected:
  void ReflectGraphic(Fields& f) {
    f("color", color);
    f("raycastTarget", raycastTarget);
    f("material", *material_);
  }

 private:
  std::shared_ptr<UiMaterial> material_ = std::make_shared<UiMaterial>();
};
