#include "platform/window/x11_screen.h"

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(STILLSHOT_HAVE_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define STILLSHOT_X11_SCREEN 1
#endif

namespace x11_screen {

bool HasWindowManager() {
#ifdef STILLSHOT_X11_SCREEN
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return true;
  // A connection of our own, for one question: SDL's shows only through a window.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return true;
  // A running window manager names its check window on the root window.
  bool found = false;
  if (Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True); check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    found = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
  }
  XCloseDisplay(display);
  return found;
#else
  return true;
#endif
}

}  // namespace x11_screen
