#pragma once
/// A switch for one sound setting ("soundOn" or "musicOn") on a button: a
/// click flips the stored value, and the label shows what is stored every
/// frame, so a change made elsewhere (another toggle, a pause overlay, a
/// tester's --set-int) shows at once. Put it beside a Button; the label is a
/// Text anywhere.
#include <string>

#include "core/ref.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

class Text;
class Button;

class SoundToggle : public Script {
 public:
  /// The settings key: 1 (or absent) is on, 0 off.
  std::string key = "soundOn";
  Ref<Text> label;
  std::string onText = "SOUND ON";
  std::string offText = "SOUND OFF";

  void Reflect(Fields& f) override;
  void OnStart() override;
  void OnFrame() override;

  bool IsOn() const;
  void Toggle();

 private:
  int shown_ = -1;
};
