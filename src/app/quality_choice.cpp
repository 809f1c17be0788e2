/*
 * Fills `forced` from the first source that yields a tier; left empty, the choice stays with the
 * renderer.
 */
#include "app/quality_choice.h"

#include <string>

QualityPolicy ChooseQuality(std::optional<QualityTier> flag, std::optional<long long> stored, bool fixedFrameTime,
                            std::string* warning) {
  QualityPolicy p;
  p.adaptive = !fixedFrameTime;
  p.forced = flag;
  if (!p.forced && stored) {
    p.forced = QualityFromInt(*stored);
    if (!p.forced && warning)
      *warning = std::string(kQualitySettingKey) + " " + std::to_string(*stored) +
                 " is no quality tier (0 low, 1 medium, 2 high); the renderer chooses";
  }
  // Comes last, so a stored 7, refused above, still ends at High under a fixed frame time.
  if (!p.forced && fixedFrameTime) p.forced = QualityTier::High;
  return p;
}
