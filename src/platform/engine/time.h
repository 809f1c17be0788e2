#pragma once
/// The frame clock. Game time ("scaled") is real time multiplied by the time
/// scale; only the time manager of the game writes the scale and the physics
/// step length.
#include <cstdint>

struct Time {
  float deltaTime = 0;          ///< scaled frame time of the current frame
  float unscaledDeltaTime = 0;  ///< real frame time of the current frame
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  ///< physics step length, in scaled seconds
  double time = 0;               ///< scaled seconds since start
  double realtimeSinceStartup = 0;
  /// Frames per second a window keeps to (vsync where it gives this rate, a
  /// sleep otherwise; see platform/window/frame_limiter.h); -1: as fast as
  /// the display allows. Headless runs ignore it.
  int targetFrameRate = -1;
  std::uint64_t frameCount = 0;
  bool inPhysicsStep = false;

  /// The longest real frame the loop accepts; longer stalls (a debugger, the
  /// app returning from the background) are cut so that nothing jumps.
  float maximumDeltaTime = 0.1f;
  /// At most this many physics steps run in one frame; the rest is dropped.
  int maxPhysicsStepsPerFrame = 20;
};
