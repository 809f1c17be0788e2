/*
 * Turns a quality tier into drawing settings and names, reads tiers back from text or integers,
 * and picks the tier a run starts at. A forced tier wins; otherwise a renderer string containing a
 * known CPU rasteriser's name gives low and anything else medium, so high is reached only by being
 * forced.
 */
#include "platform/render/quality.h"

#include <algorithm>
#include <cctype>

TierSettings SettingsOf(QualityTier tier) {
  switch (tier) {
    case QualityTier::Low:
      return {.shadowMapSize = 0, .msaaSamples = 0, .aberration = false, .pixelLighting = false};
    case QualityTier::Medium:
      return {.shadowMapSize = 1024, .msaaSamples = 2, .aberration = true, .pixelLighting = true};
    case QualityTier::High:
      break;
  }
  // High shares this exit with values outside the enum, so there is a result for every input.
  return {.shadowMapSize = 2048, .msaaSamples = 4, .aberration = true, .pixelLighting = true};
}

const char* NameOf(QualityTier tier) {
  switch (tier) {
    case QualityTier::Low:
      return "low";
    case QualityTier::Medium:
      return "medium";
    case QualityTier::High:
      break;
  }
  return "high";
}

std::optional<QualityTier> ParseQuality(std::string_view name) {
  for (QualityTier t : {QualityTier::Low, QualityTier::Medium, QualityTier::High})
    if (name == NameOf(t)) return t;
  return std::nullopt;
}

std::optional<QualityTier> QualityFromInt(long long value) {
  // Checked before the cast, so 3 or -1 gives none.
  if (value < 0 || value > 2) return std::nullopt;
  return static_cast<QualityTier>(value);
}

bool IsSoftwareRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // Taken as unsigned char because tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("llvmpipe") != std::string::npos || lower.find("softpipe") != std::string::npos;
}

QualityTier QualityPolicy::StartTier(bool softwareRenderer) const {
  if (forced) return *forced;
  return softwareRenderer ? QualityTier::Low : QualityTier::Medium;
}
