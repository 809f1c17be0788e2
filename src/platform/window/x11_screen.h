#pragma once
/// On X11 a fullscreen window is the window manager's to grant: without one
/// (a bare X server, as a kiosk or a handheld runs) the window keeps the size
/// it was made with while SDL takes it for the whole screen, and the game
/// would draw a screen-sized picture into it, showing only a corner.
/// Elsewhere (no X11 in the build, another video driver) there is always
/// someone to grant it.
#include <SDL2/SDL.h>

namespace x11_screen {

/// Whether a window manager runs on the X server SDL's video system uses
/// (true off X11, and when it cannot tell). Asked before the window is made:
/// a window made fullscreen and then turned into a plain one waits on each
/// change for a window manager that never answers, a tenth of a second of
/// every start.
bool HasWindowManager();

}  // namespace x11_screen
