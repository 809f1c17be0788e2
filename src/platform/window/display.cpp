/*
 * Decides from the options whether a run gets a window, an offscreen surface or neither, and ties
 * it to the engine's frames. Open comes first: without the window it makes, the other steps do
 * nothing. A screenshot goes through two flags: BeforeFrame requests it and sets armed_, then
 * AfterFrame polls until a result arrives and sets done_.
 */
#include "platform/window/display.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/render_system.h"
#include "platform/store/settings_store.h"
#include "platform/window/sdl_window.h"

Display::Display()
    : limiter_([] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
               [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }) {}
// Defined here because destroying the unique_ptr needs the complete SdlWindow, which the header
// only declares.
Display::~Display() = default;

bool Display::HasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "offscreen") return false;
#if defined(__linux__) && !defined(__ANDROID__)
  // A variable that is set but empty counts as unset.
  auto set = [](const char* v) { return std::getenv(v) && *std::getenv(v); };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

bool Display::Open(const Options& o) {
  options_ = o;
  // An unset, zero or negative frame number becomes 1.
  shotFrame_ = std::max(1L, o.screenshotFrame.value_or(1));
  const bool wantShot = !o.screenshot.empty();
  if (o.headless && !wantShot) return true;  // the null renderer: no video at all

  SdlWindow::Options w;
  w.width = o.width;
  w.height = o.height;
  w.mode = o.mode;
  // A headless run that wants a picture goes offscreen even where a display exists.
  w.offscreen = o.headless || !HasDisplay();
  if (w.offscreen && !wantShot) {
    Log::Error("no display to open a window on (use --headless, or --screenshot for a picture)");
    return false;
  }
  window_ = SdlWindow::Open(w);
  return window_ != nullptr;
}

void Display::Attach(Engine& engine) {
  if (!window_) return;
  // Beside the settings: the data directory is the program's own, per user.
  if (!window_->Attach(engine, SettingsStore::DataDir() / "gl_programs.bin"))
    Log::Error("the renderer could not start; frames will be blank");
  // Offscreen runs exist for the picture: draw only its frame.
  RenderSystem::Get().SetDrawOnlyCaptures(window_->Offscreen());
}

void Display::BeforeFrame(Engine& engine) {
  if (options_.screenshot.empty() || armed_ || done_ || !window_) return;
  // The frame about to run is frameCount + 1.
  if (static_cast<long>(engine.time().frameCount) + 1 >= shotFrame_) {
    RenderSystem::Get().RequestScreenshot(options_.screenshot);
    armed_ = true;
  }
}

void Display::AfterFrame(Engine& engine) {
  if (!armed_ || done_) return;
  auto result = RenderSystem::Get().ScreenshotWritten();
  // No result yet: the request stays armed and is polled again after the next frame.
  if (!result) return;
  done_ = true;
  ok_ = *result;
}

void Display::PaceFrame(Engine& engine) {
  if (!window_ || window_->Offscreen()) return;
  int target = engine.time().targetFrameRate;
  // Read before EndFrame, so the message is logged only on the frame where the limiter stops
  // relying on vsync.
  const bool distrusted = limiter_.VsyncDistrusted();
  limiter_.EndFrame(target, window_->UseFrameRate(target));
  if (limiter_.VsyncDistrusted() && !distrusted)
    Log::Line("vsync lets frames through faster than " + std::to_string(target) +
              " per second here; the frames are paced by sleeping");
}

void Display::WaitWhilePaused(Engine& engine) {
  if (!window_) return;
  window_->PumpEvents(engine);
  // Keeps the paused loop from spinning, at the cost of up to about 30 ms before an event is
  // noticed.
  SDL_Delay(30);
}

bool Display::Finished() const { return done_ && options_.stopAfterScreenshot && window_ && window_->Offscreen(); }
