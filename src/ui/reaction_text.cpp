/*
 * Sets the label's text and colour where given, then fades and moves it at the same time. Without
 * a label the call does nothing.
 */
#include "ui/reaction_text.h"

#include "platform/engine/node.h"
#include "platform/engine/registry.h"
#include "platform/tween/tweens.h"

STILLSHOT_COMPONENT(ReactionText);

void ReactionText::Reflect(Fields& f) {
  f("textMesh", textMesh);
  f("fadeAmount", fadeAmount);
  f("fadeDuration", fadeDuration);
  f("moveAmount", moveAmount);
  f("moveDuration", moveDuration);
}

void ReactionText::Animate(std::optional<std::string> text, std::optional<Rgba> color) {
  Text* label = textMesh.get();
  if (!label) return;
  if (text) label->SetText(*text);
  // Set before the fade is made, because it also replaces the alpha that the fade changes.
  if (color) label->color = *color;
  Tweens& tw = Tweens::Get();
  tw.Fade(
        label, [label] { return label->color.a; }, [label](float a) { label->color.a = a; }, fadeAmount, fadeDuration)
      .SetRealTime();
  tw.LocalMoveYTo(label->node(), moveAmount, moveDuration).SetRealTime();
}
