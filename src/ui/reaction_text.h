#pragma once
/// A short message that floats and fades on the interface. Its tweens count
/// real time, so the message moves at the same pace in slow motion. Nothing
/// removes it; it stays, faded, until the scene is reloaded.
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/text.h"

class ReactionText : public Script {
 public:
  /// The label that shows the message.
  Ref<Text> textMesh;
  /// Alpha the label fades to.
  float fadeAmount = 0;
  /// Seconds of real time.
  float fadeDuration = 1;
  /// Local y the label moves to (absolute, not an offset).
  float moveAmount = 0;
  /// Seconds of real time.
  float moveDuration = 1;

  void Reflect(Fields& f) override;

  /// Shows `text` (the template's text when none) in `color` (the template's
  /// colour when none), then fades and moves the label. A second call runs
  /// its tweens alongside the first ones.
  void Animate(std::optional<std::string> text = std::nullopt, std::optional<Rgba> color = std::nullopt);
};
