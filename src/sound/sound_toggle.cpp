/*
 * Keeps a button's label in step with a stored integer. The store holds the real state: Toggle
 * writes it, OnFrame reads it back through IsOn, and shown_ only remembers what the label was last
 * given.
 */
#include "sound/sound_toggle.h"

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/store/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

STILLSHOT_COMPONENT(SoundToggle);

void SoundToggle::Reflect(Fields& f) {
  f("key", key);
  f("label", label);
  f("onText", onText);
  f("offText", offText);
}

void SoundToggle::OnStart() {
  if (Button* b = GetComponent<Button>()) {
    Ref<SoundToggle> self(this);
    b->AddListener([self] {
      if (SoundToggle* t = self.get()) t->Toggle();
    });
  }
  OnFrame();
}

bool SoundToggle::IsOn() const { return SettingsStore::Get().GetInt(key, 1) != 0; }

void SoundToggle::Toggle() {
  SettingsStore::Get().SetInt(key, IsOn() ? 0 : 1);
  OnFrame();
}

void SoundToggle::OnFrame() {
  int on = IsOn() ? 1 : 0;
  // shown_ starts at -1, which is neither 0 nor 1, so the first call fills the label.
  if (on == shown_) return;
  shown_ = on;
  if (Text* t = label.get()) t->SetText(on ? onText : offText);
}
