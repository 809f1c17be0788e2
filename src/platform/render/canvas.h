#pragma once
/// The 9:16 reference canvas inside a window or framebuffer of any shape:
/// the largest centred 9:16 rectangle, black bars around it.
#include "core/math.h"

inline constexpr float kCanvasWidth = 1080.f;
inline constexpr float kCanvasHeight = 1920.f;

/// A rectangle in framebuffer pixels, origin at the bottom-left.
struct CanvasViewport {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const CanvasViewport&) const = default;
};

/// Where the canvas sits in a framebuffer of `width` x `height` pixels.
CanvasViewport LetterboxCanvas(int width, int height);

/// A window point (window units, origin at the top-left, as windowing
/// systems report pointers) as reference pixels from the canvas's
/// bottom-left. Points over the bars fall outside 0..1080 x 0..1920.
Vec2 WindowToCanvas(Vec2 point, Vec2 windowSize);
