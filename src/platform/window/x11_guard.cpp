#include "platform/window/x11_guard.h"

#include <SDL2/SDL_syswm.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(STILLSHOT_HAVE_X11)
#include <X11/Xlib.h>
#define STILLSHOT_X11_GUARD 1
#endif

namespace x11_guard {

#ifdef STILLSHOT_X11_GUARD
namespace {
std::atomic<unsigned long> watched{0};
std::atomic<bool> gone{false};
std::atomic<Display*> display{nullptr};
int (*previous)(Display*, XErrorEvent*) = nullptr;
bool installed = false;

int OnError(Display* display, XErrorEvent* e) {
  const unsigned long ours = watched.load();
  // After the window went, requests about it (and about what the GL context
  // drew it with) fail with one of these; they are expected, not fatal. Only
  // a failure about the window itself says it is gone: another client's
  // window vanishing while SDL asks about it is no reason to stop.
  bool aboutOurWindow = ours != 0 && e->resourceid == ours;
  if (e->error_code == BadWindow || e->error_code == BadDrawable || aboutOurWindow) {
    if (aboutOurWindow) gone = true;
    return 0;
  }
  return previous ? previous(display, e) : 0;
}
}  // namespace

void Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  watched = static_cast<unsigned long>(info.info.x11.window);
  display = info.info.x11.display;
  gone = false;
  if (!installed) {
    // Stays for the life of the process: tearing the window down after it
    // vanished fails the same way.
    previous = XSetErrorHandler(&OnError);
    installed = true;
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsDestroyEvent(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return false;
  const SDL_SysWMmsg& m = *event.syswm.msg;
  if (m.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = m.msg.x11.event;
  if (x.type != DestroyNotify || watched.load() == 0 || x.xdestroywindow.window != watched.load()) return false;
  gone = true;
  return true;
}

bool WindowGone() { return gone.load(); }

void Settle() {
  // Failures come back from the server later; take them in now, while the
  // handler is ours (the video system's shutdown puts Xlib's fatal one back
  // before it closes the connection).
  if (Display* d = display.load()) XSync(d, False);
}

void Reset() {
  watched = 0;
  display = nullptr;
  gone = false;
}
#else
void Watch(SDL_Window*) {}
bool IsDestroyEvent(const SDL_Event&) { return false; }
bool WindowGone() { return false; }
void Reset() {}
void Settle() {}
#endif

}  // namespace x11_guard
