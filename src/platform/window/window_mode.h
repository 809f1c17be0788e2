#pragma once
/// How the game's window opens on a display of a given shape. The game is
/// portrait: on a portrait display (a phone held upright) it takes the whole
/// screen; on a landscape one it opens as a portrait window that fits the
/// screen, and the canvas letterboxes inside whatever shape the window takes
/// (a phone turned sideways keeps the picture upright between bars).
enum class WindowMode { Auto, Fullscreen, Windowed };

struct WindowPlan {
  bool fullscreen = false;
  int width = 540, height = 960;  ///< the window's size when not fullscreen
  bool operator==(const WindowPlan&) const = default;
};

/// `displayW` x `displayH` is the usable area of the display (0 when
/// unknown); `wantW` x `wantH` the window size asked for.
WindowPlan PlanWindow(WindowMode mode, int displayW, int displayH, int wantW, int wantH);
