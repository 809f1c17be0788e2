#pragma once
/// Rendering quality: three tiers of what the GPU is asked to do per frame,
/// and the rule that picks one when a run starts. Dynamic resolution (see
/// dynamic_resolution.h) then scales the 3D picture within the tier.
#include <optional>
#include <string>
#include <string_view>

enum class QualityTier { Low = 0, Medium = 1, High = 2 };

/// What a tier draws.
struct TierSettings {
  int shadowMapSize = 0;  ///< texels a side; 0: no shadows
  int msaaSamples = 0;    ///< 0: the scene target is single-sampled
  /// Chromatic aberration in the full-screen pass. Without it the pass is a
  /// single texture read (the upscale) and the vignette, which tells the
  /// player time has slowed and so stays at every tier.
  bool aberration = false;
  /// Lighting, shadows and specular worked out per pixel; else per vertex
  /// (our meshes are low-poly with split normals, so flat faces look alike).
  bool pixelLighting = false;
};

TierSettings SettingsOf(QualityTier tier);
const char* NameOf(QualityTier tier);
/// "low", "medium" or "high"; none for anything else.
std::optional<QualityTier> ParseQuality(std::string_view name);
/// The stored form (the settings store keeps integers): 0, 1 or 2.
std::optional<QualityTier> QualityFromInt(long long value);

/// Whether a GL_RENDERER string names a CPU rasteriser.
bool IsSoftwareRenderer(std::string_view glRenderer);

/// How a run chooses its tier and whether the picture adapts to frame time.
struct QualityPolicy {
  /// A tier given on the command line or stored by the player; none: chosen
  /// from the renderer.
  std::optional<QualityTier> forced;
  /// Dynamic resolution follows the measured frame time. Off for runs with
  /// a fixed frame time, which must draw the same picture every time.
  bool adaptive = false;
  /// The scale of the 3D picture at the start (0.5 to 1; kept while not
  /// adaptive): tests and pictures of a reduced size.
  float startScale = 1.f;

  /// The tier a run starts at on a renderer of this kind: the forced one,
  /// else low on a software renderer and medium elsewhere.
  QualityTier StartTier(bool softwareRenderer) const;

  /// What an unconfigured device draws: high, never adapting (tests and
  /// tools that attach a device by hand see the full picture).
  static QualityPolicy Fixed(QualityTier tier = QualityTier::High, float scale = 1.f) { return {tier, false, scale}; }
};

/// The settings-store key of the player's stored tier.
inline constexpr const char* kQualitySettingKey = "renderQuality";
