/*
 * Builds an SDL window with its GL context, lends its surface to the renderer and carries its
 * events to the engine. Open works in a fixed order: driver and hints, video system, context
 * attributes, window, context, swap interval. Attach then hands out callbacks that hold a plain
 * pointer to this object, so it must outlive whatever may call them.
 */
#include "platform/window/sdl_window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/gl/gl_device.h"
#include "platform/window/gl_context_attributes.h"
#include "platform/render/render_system.h"
#include "platform/window/x11_guard.h"
#include "platform/window/x11_screen.h"

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& o) {
  // SDL reads the driver variable when video starts, so this has to precede SDL_InitSubSystem. The
  // 1 replaces a value already set.
  if (o.offscreen) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // One touch is one press: no mouse events made up from touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The renderer calls libGLESv2 directly; EGL contexts serve it everywhere.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("cannot start the video system: ") + SDL_GetError());
    return nullptr;
  }
  // SDL uses these attributes when it creates the window as well as the context, so they are set
  // before both.
  AskForTheGameGlContext();

  // From here on a failed return destroys w, and its destructor releases whatever was made and
  // quits the subsystems. The failure above returns earlier because nothing had started.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->offscreen_ = o.offscreen;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  WindowPlan plan{.fullscreen = false, .width = o.width, .height = o.height};
  SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};
  if (!o.offscreen) {
    flags |= SDL_WINDOW_RESIZABLE;
    SDL_Rect usable{};
    // A failed query hands PlanWindow a usable area of 0 by 0.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    plan = PlanWindow(o.mode, usable.w, usable.h, o.width, o.height);
    SDL_Rect screen{};
    // A windowed plan needs no more flags, and stopping here skips the window manager and display
    // queries below.
    if (!plan.fullscreen) {
    } else if (!x11_screen::HasWindowManager() && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 &&
               screen.h > 0) {
      // The fullscreen nobody is there to grant: a plain borderless window
      // over the whole display, made so at once.
      flags |= SDL_WINDOW_BORDERLESS;
      // Takes the display's origin as well as its size, so the window covers it from its corner.
      place = screen;
      plan.width = screen.w;
      plan.height = screen.h;
    } else {
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
  }
  w->window_ = SDL_CreateWindow(o.title.c_str(), place.x, place.y, plan.width, plan.height, flags);
  if (!w->window_) {
    Log::Error(std::string("cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    Log::Error(std::string("cannot create a GLES 3 context: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
  if (!o.offscreen) x11_guard::Watch(w->window_);
  w->vsyncAsked_ = o.vsync;
  if (!o.offscreen) SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  int ww = 0, wh = 0;
  // Asked back because the window may not get the planned size. Mouse events come in these window
  // units, not in drawable pixels.
  SDL_GetWindowSize(w->window_, &ww, &wh);
  w->events_.SetWindowSize({static_cast<float>(ww), static_cast<float>(wh)});
  return w;
}

SdlWindow::~SdlWindow() {
  // The context goes before its window, and the video system last. The null checks serve an Open
  // that failed half-way.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  x11_guard::Settle();
  x11_guard::Reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

bool SdlWindow::UseFrameRate(int target) {
  if (offscreen_ || !vsyncAsked_) return false;
  // The display is queried only when the target changes. rateApplied_ starts at 0, so a first call
  // with target 0 keeps the interval Open set and returns false.
  if (target == rateApplied_) return ratePaced_;
  rateApplied_ = target;
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(window_);
  int refresh = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  // At 120 Hz a target of 60 gives interval 2. At 60 Hz a target of 25 leaves a remainder, so the
  // interval stays 0 and the limiter sleeps instead.
  int interval = 0;
  if (target <= 0)
    interval = 1;
  else if (refresh > 0 && refresh % target == 0)
    interval = refresh / target;
  // A driver that cannot wait leaves the pacing to the limiter.
  bool waits = interval > 0 && SDL_GL_SetSwapInterval(interval) == 0;
  // Clears an interval left by an earlier target, which would otherwise add its wait to the
  // limiter's sleep.
  if (!waits) SDL_GL_SetSwapInterval(0);
  // With no target the swap may still wait, but there is no rate to hold, so the answer is false.
  ratePaced_ = waits && target > 0;
  return ratePaced_;
}

bool SdlWindow::Attach(Engine& engine, const std::filesystem::path& programCache) {
  GlRenderDevice::Surface surface;
  surface.programCache = programCache;
  surface.drawableSize = [this](int& w, int& h) { DrawableSize(w, h); };
  surface.swap = [this] {
    if (!offscreen_ && !x11_guard::WindowGone()) SDL_GL_SwapWindow(window_);
  };
  auto device = std::make_unique<GlRenderDevice>(std::move(surface));
  // Read before the move below, which leaves device empty. The device is installed even when this
  // is false.
  bool ok = device->Ok();
  RenderSystem::Get().InstallDevice(std::move(device));
  Engine* e = &engine;
  Input::Get().AddSource([this, e](Input&) { PumpEvents(*e); });
  return ok;
}

void SdlWindow::PumpEvents(Engine& engine) {
  // Pumping first lets a quit among the waiting events count before the check for a vanished
  // window.
  events_.Pump(Input::Get(), engine);
  // Destroyed from outside: a close like any other (the runner saves and
  // ends with 0), not a crash on the next request about the window.
  if (x11_guard::WindowGone() && !engine.QuitRequested()) {
    Log::Line("the window was closed from outside");
    engine.RequestQuit();
  }
}
