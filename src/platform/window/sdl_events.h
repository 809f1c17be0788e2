#pragma once
/// Turns SDL events into the engine's input and lifecycle. The primary
/// pointer is the first finger down or the left mouse button, whichever
/// came first; other fingers are ignored until it lifts. Mouse events that
/// SDL synthesises from touches are dropped, so one tap is one press. A
/// press on the letterbox bars is ignored; a drag that started on the
/// picture goes on over them. Losing the focus, being minimised and going
/// to the background reach the game as Input::FocusLost.
#include <SDL2/SDL.h>

#include <optional>

#include "core/math.h"

class Engine;
class Input;

class SdlEventTranslator {
 public:
  /// Window size in window units (what SDL reports mouse positions in).
  void SetWindowSize(Vec2 size) { windowSize_ = size; }
  Vec2 WindowSize() const { return windowSize_; }

  /// Applies one event: pointer and keys go to `input`; quitting and going to
  /// the background or foreground go to `engine`.
  void Handle(const SDL_Event& e, Input& input, Engine& engine);
  /// Applies every event waiting in SDL's queue (the window's pump; needs
  /// only SDL's event subsystem).
  void Pump(Input& input, Engine& engine);

  bool PointerDown() const { return finger_.has_value() || mouseDown_; }
  /// Whether a canvas point (reference pixels) lies on the 9:16 picture and
  /// not on the letterbox bars around it.
  static bool InPicture(Vec2 canvasPoint);

 private:
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromFinger(float nx, float ny) const;
  void Background(Input& input, Engine& engine);
  void LoseFocus(Input& input);

  Vec2 windowSize_{540, 960};
  std::optional<SDL_FingerID> finger_;
  bool mouseDown_ = false;
};
