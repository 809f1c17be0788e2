/*
 * Starts an endless scale tween on its own node and lets a key flip the picture.
 */
#include "tutorial/hand.h"

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(Hand);

void Hand::Reflect(Fields& f) {
  f("image", image);
  f("ease", ease);
}

void Hand::OnStart() {
  node()->SetLocalScale(Vec3(1));
  // Goes from 1 to 1.1 and back, 0.5 s each way: one pulse a second.
  Tweens::Get().ScaleTo(node(), Vec3(kPulseScale), kPulseDuration).SetEase(ease).SetLoops(-1, LoopType::Yoyo);
}

void Hand::OnFrame() {
  if (!Input::Get().KeyPressed("C")) return;
  if (Node* picture = image.get()) picture->SetActive(!picture->ActiveSelf());
}
