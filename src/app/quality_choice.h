#pragma once
/// The rendering quality a run asks for.
#include <optional>
#include <string>

#include "platform/render/quality.h"

/// The tier is the one given on the command line, else the one the player
/// stored (renderQuality: 0 low, 1 medium, 2 high), else the renderer's
/// choice. A run with a fixed frame time never adapts, and without a given
/// or stored tier draws at high: its pictures are the same on any machine.
/// `warning` is set when the stored value is no tier (it is then ignored).
QualityPolicy ChooseQuality(std::optional<QualityTier> flag, std::optional<long long> stored, bool fixedFrameTime,
                            std::string* warning = nullptr);
