#pragma once
/// Base of the game's push buttons: a tap dips the button and runs its
/// action, and the button can be greyed out. The grey look works through
/// the "_EffectAmount" parameter of a per-image copy of `uiMaterial`, so
/// greying one button never greys another made from the same material; the
/// texts are greyed by hand and restored from the colours they had at
/// creation.
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/material.h"
#include "platform/ui/text.h"

class BaseButton : public Script {
 public:
  /// The button on the same node, taken at creation.
  Ref<Button> button;
  /// Template of the images' materials; carries "_EffectAmount".
  UiMaterial uiMaterial;
  /// Uniform scale of the press-in pulse.
  float scale = 0.9f;
  /// Seconds of one pulse leg.
  float duration = 0.05f;
  /// In and out once.
  int loopCount = 2;
  /// The active images of the button at creation, hierarchy order.
  std::vector<Ref<Image>> buttonImages;
  /// One copy of uiMaterial per image, same order; the images draw with them.
  std::vector<std::shared_ptr<UiMaterial>> buttonMaterials;
  /// The active labels of the button at creation, hierarchy order.
  std::vector<Ref<Text>> texts;
  /// The colours of `texts` at creation, same order.
  std::vector<Rgba> textColorTemp;

  void Reflect(Fields& f) override;
  void OnCreate() override;
  /// The press-in pulse.
  virtual void Animate();
  /// The button's action, run on every tap.
  virtual void Click() = 0;
  /// true: interactable with the saved look; false: greyed and deaf to taps.
  virtual void SetActive(bool active);

  /// Collects the images and labels, saves the colours and gives every
  /// image its own material copy.
  void SetGrayProperty();

  /// The grey of a colour: its luma in r, g and b, the alpha kept.
  static Rgba Grey(Rgba c);
};
