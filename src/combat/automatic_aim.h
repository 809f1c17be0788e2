#pragma once
/// The aim toggle: a button that switches the player's attack between manual
/// aiming and automatic target choice, labelled "Aim On" in green or "Aim Off"
/// in red. The game always starts in manual mode.
#include "core/math.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class PlayerAttack;

class AutomaticAim : public Script {
 public:
  static constexpr Rgba kOnColor{0, 1, 0, 1};
  static constexpr Rgba kOffColor{1, 0, 0, 1};
  static constexpr const char* kOnText = "Aim On";
  static constexpr const char* kOffText = "Aim Off";

  /// The attack whose mode is switched.
  Ref<PlayerAttack> playerAttack;

  void Reflect(Fields& f) override { f("playerAttack", playerAttack); }
  /// Finds its image, label and button, listens to the button, shows "off"
  /// and puts the attack in manual mode.
  void OnStart() override;

  bool IsOn() const { return isActive; }

 private:
  void Click();
  void Show();

  Ref<Text> buttonText;
  Ref<Image> buttonImage;
  Ref<Button> button;
  bool isActive = false;
};
