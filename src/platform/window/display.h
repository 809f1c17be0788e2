#pragma once
/// How a run shows its frames, chosen from the command line:
///   - windowed (the default): a resizable portrait window drawing every frame;
///   - headless: the null renderer, and SDL video is never touched;
///   - headless with a screenshot, or any run with a screenshot where there
///     is no display: an offscreen GLES surface that draws only the
///     screenshot frame.
/// The screenshot is the canvas after frame N's render (frames count from 1,
/// as the trace does; 0 means the first frame).
#include <memory>
#include <optional>
#include <string>

#include "platform/window/frame_limiter.h"
#include "platform/window/window_mode.h"

class Engine;
class SdlWindow;

class Display {
 public:
  struct Options {
    bool headless = false;
    std::string screenshot;  ///< PNG file, empty for none
    std::optional<long> screenshotFrame;
    /// Without a window to look at, the run ends once the picture is
    /// written (the runner sets this when no frame count was given).
    bool stopAfterScreenshot = false;
    int width = 540, height = 960;
    WindowMode mode = WindowMode::Auto;  ///< --fullscreen, --windowed, or by the display's shape
  };

  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  /// Opens the window or surface the options need. False (with a logged
  /// reason) when one is needed and cannot be made.
  bool Open(const Options& options);
  /// Installs the renderer and input in `engine`. Call once, before the first frame.
  void Attach(Engine& engine);

  /// Call before each frame: arms the screenshot on its frame.
  void BeforeFrame(Engine& engine);
  /// Call after each frame.
  void AfterFrame(Engine& engine);
  /// Call after each frame: holds a window to the engine's target frame
  /// rate (vsync where it gives that rate, a sleep otherwise).
  void PaceFrame(Engine& engine);
  /// While the engine is paused (the app is in the background): handle
  /// events until it comes back, without drawing.
  void WaitWhilePaused(Engine& engine);

  /// The screenshot was asked for and has been written (or failed).
  bool ScreenshotDone() const { return done_; }
  bool ScreenshotOk() const { return ok_; }
  /// An offscreen run asked to stop after its picture has written it.
  bool Finished() const;

  /// Whether a display server is reachable (else windows are offscreen).
  static bool HasDisplay();

 private:
  Options options_;
  std::unique_ptr<SdlWindow> window_;
  FrameLimiter limiter_;
  long shotFrame_ = 1;
  bool armed_ = false, done_ = false, ok_ = false;
};
