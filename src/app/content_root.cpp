#include "app/content_root.h"

#include <SDL2/SDL.h>

namespace fs = std::filesystem;

namespace {
bool HoldsContent(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "scenes" / "build.json", ec);
}
}  // namespace

ContentRootSearch FindContentRoot(const fs::path& given, const fs::path& binaryDir, const fs::path& fallback) {
  ContentRootSearch s;
  // What the player names is used as named, so that a wrong path is an
  // error about that path and not a quiet fall back to another copy.
  if (!given.empty()) {
    s.looked.push_back(given);
    s.found = given;
    return s;
  }
  std::vector<fs::path> places;
  if (!binaryDir.empty()) places.push_back((binaryDir / ".." / "share" / "games" / "stillshot").lexically_normal());
  if (!fallback.empty()) places.push_back(fallback);
  for (auto& p : places) {
    s.looked.push_back(p);
    if (HoldsContent(p)) {
      s.found = p;
      break;
    }
  }
  return s;
}

fs::path ProgramDir() {
  // SDL reads /proc/self/exe on Linux: the real file, whatever the link or
  // working directory it was started through. It needs no SDL_Init.
  char* raw = SDL_GetBasePath();
  if (!raw) return {};
  fs::path dir(raw);
  SDL_free(raw);
  return dir.has_filename() ? dir : dir.parent_path();
}
