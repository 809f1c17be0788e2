#pragma once
/// The program's window: SDL video with a GLES 3 context, portrait and
/// resizable (the canvas letterboxes to 9:16), or an offscreen surface of the
/// same kind for screenshots where there is no display. Attaching it to an
/// engine installs the GL renderer and feeds the window's events to input.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/window/sdl_events.h"
#include "platform/window/window_mode.h"

class Engine;
struct SDL_Window;

class SdlWindow {
 public:
  struct Options {
    int width = 540, height = 960;
    std::string title = "Stillshot";
    /// Draw to an offscreen surface (SDL's offscreen video driver), no window.
    bool offscreen = false;
    bool vsync = true;
    /// Fullscreen on a portrait display, else a window (window_mode.h).
    WindowMode mode = WindowMode::Auto;
  };

  /// Opens the window and its context; nullptr (with a logged reason) if
  /// the video system or GLES 3 is unavailable.
  static std::unique_ptr<SdlWindow> Open(const Options& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// Installs the GL renderer in `engine` and pumps this window's events at
  /// the start of each of its frames. The window must outlive the engine.
  /// Linked programs are kept in `programCache` between runs (empty: none).
  bool Attach(Engine& engine, const std::filesystem::path& programCache = {});
  /// Handles pending events now (the runner calls it while the engine is
  /// paused, when no frame runs to pump them).
  void PumpEvents(Engine& engine);

  void DrawableSize(int& w, int& h) const;
  /// Sets the swap to wait for the display's refresh where that gives
  /// `targetFrameRate` (a whole number of refreshes a frame), or not to wait
  /// at all otherwise; <= 0 asks for the display's own rate. Returns whether
  /// the swap now paces frames at the target.
  bool UseFrameRate(int targetFrameRate);
  bool Offscreen() const { return offscreen_; }

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;  // owned: destroyed with SDL_DestroyWindow
  void* context_ = nullptr;       // owned SDL_GLContext
  bool offscreen_ = false;
  bool vsyncAsked_ = true;
  int rateApplied_ = 0;  // the target the swap interval was set for
  bool ratePaced_ = false;
  SdlEventTranslator events_;
};
