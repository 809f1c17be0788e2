/*
 * Fits the largest centred 9:16 box into a given size, then either rounds it to whole framebuffer
 * pixels or uses it unrounded to map window points to the canvas.
 */
#include "platform/render/canvas.h"

#include <cmath>

namespace {
constexpr double kAspect = 1080.0 / 1920.0;

struct Box {
  double x, y, w, h;  // y from the top or bottom, as the caller measures
};

Box Fit(double w, double h) {
  if (w <= 0 || h <= 0) return {0, 0, 0, 0};
  if (w / h > kAspect) {
    // 1920 x 1080 gives a width of 607.5, which LetterboxCanvas rounds to 608 at x = 656.
    double cw = h * kAspect;
    return {(w - cw) * 0.5, 0, cw, h};
  }
  double ch = w / kAspect;
  return {0, (h - ch) * 0.5, w, ch};
}
}  // namespace

CanvasViewport LetterboxCanvas(int width, int height) {
  Box b = Fit(width, height);
  CanvasViewport v;
  v.width = static_cast<int>(std::lround(b.w));
  v.height = static_cast<int>(std::lround(b.h));
  v.x = (width - v.width) / 2;
  v.y = (height - v.height) / 2;
  return v;
}

Vec2 WindowToCanvas(Vec2 point, Vec2 windowSize) {
  Box b = Fit(windowSize.x, windowSize.y);
  if (b.w <= 0 || b.h <= 0) return {0, 0};
  double u = (point.x - b.x) / b.w;
  double v = (point.y - b.y) / b.h;
  // v grows downwards, so it is flipped.
  return {static_cast<float>(u * kCanvasWidth), static_cast<float>((1.0 - v) * kCanvasHeight)};
}
