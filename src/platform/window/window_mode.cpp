#include "platform/window/window_mode.h"

#include <algorithm>

WindowPlan PlanWindow(WindowMode mode, int displayW, int displayH, int wantW, int wantH) {
  WindowPlan plan{.fullscreen = false, .width = wantW, .height = wantH};
  const bool known = displayW > 0 && displayH > 0;
  if (mode == WindowMode::Fullscreen) plan.fullscreen = true;
  if (mode == WindowMode::Auto) plan.fullscreen = known && displayH > displayW;
  if (plan.fullscreen || !known) return plan;
  // A window taller than the screen would put the walking zone out of reach:
  // shrink it, keeping its shape, until it fits.
  const double scale = std::min({1.0, static_cast<double>(displayW) / wantW, static_cast<double>(displayH) / wantH});
  plan.width = std::max(1, static_cast<int>(wantW * scale));
  plan.height = std::max(1, static_cast<int>(wantH * scale));
  return plan;
}
