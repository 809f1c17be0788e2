#pragma once
/// Health scenes: the combat fixture plus a stand-in for the enemy AI and a
/// health bar with a red-to-green gradient.
#include "combat/combat_fixture.h"
#include "health/enemy_brain.h"
#include "platform/ui/gradient.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

/// Stands in for the enemy's state machine: counts what the health asks of it.
class BrainProbe : public Script, public IEnemyBrain {
 public:
  int hits = 0;
  int kills = 0;
  void OnHit() override { ++hits; }
  void OnKilled() override { ++kills; }
};

class HealthTest : public CombatTest {
 protected:
  struct Bar {
    Slider* slider;
    Image* fill;
  };
  /// A hidden bar wired into a damageable script's health-slider fields.
  template <class H>
  Bar AddBar(H* health, bool visible = false) {
    Node* n = Make("HealthBar");
    auto* slider = n->AddComponent<Slider>();
    auto* fill = Make("Fill", n)->AddComponent<Image>();
    n->SetActive(visible);
    health->_healthSlider = Ref<Slider>(slider);
    health->_fillColor = Ref<Image>(fill);
    health->gradient.colorKeys = {{{1, 0, 0, 1}, 0}, {{0, 1, 0, 1}, 1}};
    return {slider, fill};
  }
};
