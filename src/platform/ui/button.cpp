/*
 * Turns pointer events into a tint, a sound and a run of calls. The pointer handlers and
 * SetInteractable change the pressed and interactable flags, and ApplyLook then derives the tint
 * from both, so a change to either flag must be followed by it. A click passes its checks first
 * and then shares Invoke with code callers.
 */
#include "platform/ui/button.h"

#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/node_origin.h"
#include "platform/engine/registry.h"
#include "platform/ui/actions.h"
#include "platform/ui/graphic.h"

STILLSHOT_COMPONENT(Button);

UiGraphic* Button::Graphic() const {
  if (UiGraphic* g = targetGraphic.get()) return g;
  return GetComponent<UiGraphic>();
}

void Button::ApplyLook() {
  UiGraphic* g = Graphic();
  if (!g) return;
  // Disabled wins over pressed, whatever the order in which the flags changed.
  g->tint = !interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnCreate() { ApplyLook(); }
void Button::OnEnable() { ApplyLook(); }

void Button::OnDisable() {
  // A press does not survive the button being switched off.
  pressed_ = false;
  ApplyLook();
}

void Button::SetInteractable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = false;
  ApplyLook();
}

void Button::Invoke() {
  // Copy first: a call may reload the scene or change the list.
  std::vector<UiCall> calls = calls_;
  for (auto& c : calls) {
    Component* t = c.target.get();
    if (!t) {
      Log::Warning("ui: " + (node() ? node_origin::Describe(node()) : std::string("button")) + ": a click call has no target");
      // One missing target skips only its own entry; later calls and the listeners still run.
      continue;
    }
    if (!UiActions::Get().Invoke(*t, c.method, c.argument))
      Log::Warning("ui: " + t->TypeName() + " has no UI action \"" + c.method + "\"");
  }
  listeners_.Raise();
}

void Button::OnPointerDown(const PointerEvent&) {
  if (!interactable_) return;
  pressed_ = true;
  ApplyLook();
}

void Button::OnPointerUp(const PointerEvent&) {
  // Not gated on interactable_, so a release clears the press in either state.
  pressed_ = false;
  ApplyLook();
}

void Button::OnClick(const PointerEvent&) {
  if (!interactable_ || !IsActiveAndEnabled()) return;
  if (!clickSound.empty()) Audio::PlayUi(clickSound);
  Invoke();
}
