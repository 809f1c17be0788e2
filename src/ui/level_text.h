#pragma once
/// The HUD's level number, counted without the two tutorial levels. Written
/// once per scene load.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/text.h"

class LevelText : public Script {
 public:
  Ref<Text> levelText;

  void Reflect(Fields& f) override { f("levelText", levelText); }
  void OnStart() override;
};
