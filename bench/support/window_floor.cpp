// What a windowed start costs before the game does anything of its own: the
// video system, a borderless window the size of the screen, a GLES 3.0
// context with the game's attributes, and two cleared frames shown. The
// driver's own start (on a machine without a GPU, loading and starting its
// software renderer) is most of it. bench_start_window times this program
// beside the game's start; the difference is the game's.
//
// Prints nothing; exits 0 once the second frame is shown, 1 when the window
// or the context cannot be had.
#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include "platform/window/gl_context_attributes.h"

int main(int, char**) {
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  AskForTheGameGlContext();
  SDL_DisplayMode mode{};
  int w = 1080, h = 1920;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) w = mode.w, h = mode.h;
  SDL_Window* window = SDL_CreateWindow("floor", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  glClearColor(0.1f, 0.1f, 0.12f, 1);
  for (int i = 0; i < 2; ++i) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  }
  glFinish();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
