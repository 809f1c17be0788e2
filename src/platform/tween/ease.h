#pragma once
/// Easing curves of the tween library: each maps the linear progress of a
/// tween leg (0..1) to the progress of its value. Every curve starts at 0 and
/// ends at exactly 1; out-back overshoots past 1 on the way.
#include "platform/engine/fields.h"

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  ///< the library's default
  InOutQuad,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
};
STILLSHOT_ENUM(Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InSine", "OutSine", "InOutSine", "InBack", "OutBack")

/// What a tween leg does when it ends and loops remain.
enum class LoopType {
  Restart,      ///< jump back to the start value and play again
  Yoyo,         ///< play backwards to the start value, then forwards again, ...
  Incremental,  ///< play again from where the last loop ended (value kinds that add up)
};
STILLSHOT_ENUM(LoopType, "Restart", "Yoyo", "Incremental")

namespace tween {

/// The ease a tween gets unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress of `t` (clamped to 0..1) along `ease`.
float Evaluate(Ease ease, float t);

}  // namespace tween
