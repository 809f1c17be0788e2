// Recast and Detour report a failed allocation as a failed build, which the
// level check would read as a level without ground. Running out of memory is
// std::bad_alloc here as anywhere else in the program, so the run ends saying so.
#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <cstdlib>
#include <new>

namespace {

void* AllocOrThrow(std::size_t size) {
  void* p = std::malloc(size);
  if (!p && size) throw std::bad_alloc();
  return p;
}

void* RecastAlloc(std::size_t size, rcAllocHint) { return AllocOrThrow(size); }
void* DetourAlloc(std::size_t size, dtAllocHint) { return AllocOrThrow(size); }
void Free(void* p) { std::free(p); }

const bool kInstalled = [] {
  rcAllocSetCustom(RecastAlloc, Free);
  dtAllocSetCustom(DetourAlloc, Free);
  return true;
}();

}  // namespace
