/*
 * Passes a button's clicks on to Click and greys its look when it is switched off. OnCreate adds
 * the listener, then SetGrayProperty gathers the images and texts under the node, with a material
 * copy for each image and the colour of each text. SetActive works from those lists, so it reaches
 * only what they held when last built.
 */
#include "ui/base_button.h"

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"
#include "platform/ui/actions.h"

STILLSHOT_ABSTRACT(BaseButton);

STILLSHOT_UI_ACTION(BaseButton, SetActive);

void BaseButton::Reflect(Fields& f) {
  f("button", button);
  f("uiMaterial", uiMaterial);
  f("scale", scale);
  f("duration", duration);
  f("loopCount", loopCount);
  f("buttonImages", buttonImages);
  f("texts", texts);
  f("textColorTemp", textColorTemp);
}

void BaseButton::OnCreate() {
  button = GetComponent<Button>();
  if (Button* b = button.get())
    b->AddListener([self = Ref<BaseButton>(this)] {
      if (self) self->Click();
    });
  SetGrayProperty();
}

void BaseButton::SetGrayProperty() {
  // The parallel lists are rebuilt together, so that a clone of a created
  // button does not carry its source's entries twice.
  buttonImages.clear();
  texts.clear();
  textColorTemp.clear();
  buttonMaterials.clear();
  for (Image* image : node()->GetComponentsInChildren<Image>()) buttonImages.emplace_back(image);
  for (Text* text : node()->GetComponentsInChildren<Text>()) texts.emplace_back(text);
  // Entry i belongs to texts[i]. Read while the texts are greyed, the grey would become the colour
  // SetActive restores.
  for (auto& text : texts) textColorTemp.push_back(text->color);
  for (auto& image : buttonImages) {
    // One copy per image, so that greying this button leaves other users of uiMaterial alone.
    auto copy = uiMaterial.Clone();
    buttonMaterials.push_back(copy);
    image->SetMaterial(copy);
  }
}

void BaseButton::Animate() { Tweens::Get().ScaleTo(node(), Vec3(scale), duration).SetLoops(loopCount, LoopType::Yoyo); }

void BaseButton::SetActive(bool active) {
  if (Button* b = button.get()) b->SetInteractable(active);
  for (auto& m : buttonMaterials) m->SetFloat(kUiEffectAmount, active ? 0.f : 1.f);
  for (std::size_t i = 0; i < texts.size() && i < textColorTemp.size(); ++i)
    if (Text* t = texts[i].get()) t->color = active ? textColorTemp[i] : Grey(textColorTemp[i]);
}

Rgba BaseButton::Grey(Rgba c) {
  // The weights add up to 1, so white stays white; pure green becomes 0.587 in each channel.
  float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {l, l, l, c.a};
}
