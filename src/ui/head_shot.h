#pragma once
/// The headshot popup: fully visible for a second, faded out over one and a
/// half, then gone. Counts real time, so it keeps its pace in slow motion.
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class HeadShot : public Script {
 public:
  Ref<Text> text;
  Ref<Image> icon;

  void Reflect(Fields& f) override;
  void OnStart() override;

 private:
  void FadeOut();
};
