#pragma once
/// The GL context the renderer draws with: GLES 3.0, double-buffered, 24-bit
/// depth and 8-bit stencil. Header-only and SDL's alone, so that the bare
/// window benchmark asks for the very same context without linking the game.
#include <SDL2/SDL.h>

inline void AskForTheGameGlContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}
