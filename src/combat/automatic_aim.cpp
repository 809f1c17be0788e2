/*
 * A click flips one flag, then redraws the button and passes the flag to the attack. Start-up does
 * the same without the flip, so label and attack agree from the beginning.
 */
#include "combat/automatic_aim.h"

#include "combat/player_attack.h"
#include "platform/engine/node.h"
#include "platform/engine/registry.h"

STILLSHOT_COMPONENT(AutomaticAim);

void AutomaticAim::OnStart() {
  buttonImage = Ref<Image>(GetComponent<Image>());
  buttonText = Ref<Text>(GetComponentInChildren<Text>());
  button = Ref<Button>(GetComponent<Button>());
  if (Button* b = button.get()) {
    // The listener holds a reference, not a bare pointer, so a click after this script is gone
    // does nothing.
    Ref<AutomaticAim> self(this);
    b->AddListener([self] {
      if (AutomaticAim* aim = self.get()) aim->Click();
    });
  }
  Show();
  if (PlayerAttack* attack = playerAttack.get()) attack->SetIsAutomatic(isActive);
}

void AutomaticAim::Click() {
  isActive = !isActive;
  Show();
  if (PlayerAttack* attack = playerAttack.get()) attack->SetIsAutomatic(isActive);
}

void AutomaticAim::Show() {
  if (Image* image = buttonImage.get()) image->color = isActive ? kOnColor : kOffColor;
  if (Text* text = buttonText.get()) text->SetText(isActive ? kOnText : kOffText);
}
