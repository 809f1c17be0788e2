#pragma once
/// On X11 a fullscreen window is the window manager's to grant: without one
/// (a bare X server, as a kiosk or a handheld runs) the window keeps the size
/// it was made with while SDL takes it for the whole screen, and the game
/// would draw a screen-sized picture into it, showing only a corner.
/// Elsewhere (no X11 in the build, another video driver) there is always
/// someone to grant it.
#include <SDL2/SDL.h>

namespace x11_screen {

/// Whether a window manager runs on `window`'s X server (true off X11).
bool HasWindowManager(SDL_Window* window);

/// Gives `window` the whole of its display as a plain borderless window: the
/// fullscreen nobody is there to grant.
void CoverDisplay(SDL_Window* window);

}  // namespace x11_screen
