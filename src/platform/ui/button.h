#pragma once
/// A push button. A click (down and up over it) of an interactable, active
/// button runs its authored calls ("onClick", resolved through UiActions) and
/// then the listeners added in code, each in the order added. While pressed
/// its target graphic takes the pressed tint; a non-interactable button takes
/// the disabled tint and ignores the pointer.
#include <functional>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"

/// One authored call: an operation by name on a component.
struct UiCall {
  Ref<Component> target;
  std::string method;
  std::string argument;
  void Reflect(Fields& f) {
    f("target", target);
    f("method", method);
    f("argument", argument);
  }
};

class Button : public Component, public UiPointerDownHandler, public UiPointerUpHandler, public UiClickHandler {
 public:
  /// The graphic that shows the pressed and disabled tints; the UiGraphic
  /// on the button's own node when not authored.
  Ref<UiGraphic> targetGraphic;
  Rgba normalColor{1, 1, 1, 1};
  Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
  Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// Heard on each click (a UI sound of content/sounds/; "" for none).
  std::string clickSound = "ui_tap";

  void Reflect(Fields& f) override {
    f("interactable", interactable_);
    f("targetGraphic", targetGraphic);
    f("normalColor", normalColor);
    f("pressedColor", pressedColor);
    f("disabledColor", disabledColor);
    f("onClick", calls_);
    f("clickSound", clickSound);
  }
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);

  /// Adds a listener called on every click, after those added before.
  Event::Id AddListener(std::function<void()> fn) { return listeners_.Subscribe(std::move(fn)); }
  void RemoveListener(Event::Id id) { listeners_.Unsubscribe(id); }
  void RemoveAllListeners() { listeners_.Clear(); }
  std::size_t ListenerCount() const { return listeners_.Count(); }

  /// Runs the authored calls and the listeners, as a click does (whatever
  /// the interactable flag says: this is the code path, not the pointer).
  void Invoke();

  const std::vector<UiCall>& PersistentCalls() const { return calls_; }
  void AddPersistentCall(UiCall call) { calls_.push_back(std::move(call)); }
  bool IsPressed() const { return pressed_; }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnClick(const PointerEvent& e) override;

 private:
  UiGraphic* Graphic() const;
  void ApplyLook();

  bool interactable_ = true;
  bool pressed_ = false;
  std::vector<UiCall> calls_;
  Event listeners_;
};
