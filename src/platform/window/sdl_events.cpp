#include "platform/window/sdl_events.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/canvas.h"
#include "platform/store/settings_store.h"
#include "platform/window/x11_guard.h"

namespace {
// A phone may end an app in the background without another word, and gives
// it a few seconds to tidy up: long enough to wait out another process's
// brief hold on the store file.
constexpr std::chrono::milliseconds kBackgroundPatience{1000};
}  // namespace

Vec2 SdlEventTranslator::FromWindow(float x, float y) const { return WindowToCanvas({x, y}, windowSize_); }

bool SdlEventTranslator::InPicture(Vec2 canvasPoint) {
  return canvasPoint.x >= 0 && canvasPoint.x <= kCanvasWidth && canvasPoint.y >= 0 && canvasPoint.y <= kCanvasHeight;
}

Vec2 SdlEventTranslator::FromFinger(float nx, float ny) const {
  // Finger positions come normalised to the window, 0..1 from the top-left.
  return WindowToCanvas({nx * windowSize_.x, ny * windowSize_.y}, windowSize_);
}

void SdlEventTranslator::LoseFocus(Input& input) {
  // The lift of a finger or button held while the focus goes may never
  // arrive: end the press now so the pointer is not stuck down (walking on)
  // when play resumes.
  if (PointerDown()) input.Release();
  finger_.reset();
  mouseDown_ = false;
  input.LoseFocus();
}

void SdlEventTranslator::Background(Input& input, Engine& engine) {
  LoseFocus(input);
  engine.SetPaused(true);
  // No frame runs in the background to save what the store still holds, and
  // the system may end the app there: save it now. Find, not Get: a run
  // that never opened the store has nothing to save.
  if (SettingsStore* store = SettingsStore::Find(); store && store->Unsaved() > 0) store->Save(kBackgroundPatience);
}

void SdlEventTranslator::Handle(const SDL_Event& e, Input& input, Engine& engine) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (finger_ || mouseDown_) break;
      {
        // A press on the letterbox bars is no tap: nothing of the game is there.
        Vec2 at = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (!InPicture(at)) break;
        mouseDown_ = true;
        input.Press(at);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
      {
        // A drag that leaves the picture keeps steering; a hover there is nothing.
        Vec2 at = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (mouseDown_ || InPicture(at)) input.Move(at);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      input.Move(FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      input.Release();
      break;
    case SDL_FINGERDOWN:
      if (finger_ || mouseDown_) break;
      if (Vec2 at = FromFinger(e.tfinger.x, e.tfinger.y); InPicture(at)) {
        finger_ = e.tfinger.fingerId;
        input.Press(at);
      }
      break;
    case SDL_FINGERMOTION:
      if (!finger_ || *finger_ != e.tfinger.fingerId) break;
      input.Move(FromFinger(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (!finger_ || *finger_ != e.tfinger.fingerId) break;
      finger_.reset();
      input.Move(FromFinger(e.tfinger.x, e.tfinger.y));
      input.Release();
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (const char* name = SDL_GetKeyName(e.key.keysym.sym); name && *name) input.Key(name);
      break;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      engine.RequestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      Background(input, engine);
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      engine.SetPaused(false);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Background(input, engine);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LoseFocus(input);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine.SetPaused(false);
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        windowSize_ = {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
      break;
    default:
      break;
  }
}

void SdlEventTranslator::Pump(Input& input, Engine& engine) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    // The server's word that our window is gone is the close the window
    // looks for after the pump, not an event for the game.
    if (x11_guard::IsDestroyEvent(ev)) continue;
    Handle(ev, input, engine);
  }
}
