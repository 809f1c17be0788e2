#pragma once
/// On X11, a window destroyed by someone else (a window manager's kill, a
/// tool) makes every later request about it fail, and Xlib's default answer
/// to a failed request is to end the process. This keeps the failures about
/// our own window from doing that and reports the window as gone, so the
/// program can save and close as if the player had closed it.
/// Elsewhere (no X11 in the build, another video driver) it does nothing.
#include <SDL2/SDL.h>

namespace x11_guard {

/// Watches `window` (an SDL window on the X11 driver). Call once it exists.
void Watch(SDL_Window* window);
/// Whether `event` says the watched window was destroyed (SDL hands X
/// events over as SDL_SYSWMEVENT once Watch has asked for them).
bool IsDestroyEvent(const SDL_Event& event);
/// Whether a request failed because the watched window is gone.
bool WindowGone();
/// Takes in the server's answers to requests made so far (call after
/// destroying the window, before the video system shuts down).
void Settle();
/// Forget the watched window (tests).
void Reset();

}  // namespace x11_guard
