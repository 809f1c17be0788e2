// Bullet takes its memory through malloc and uses what it gets unchecked, so
// running out inside it was a crash at a null pointer. Its allocations go
// through here instead, where running out is std::bad_alloc like anywhere else
// in the program: the run ends with a message, not a segmentation fault.
#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <new>

namespace {

void* AllocOrThrow(std::size_t size) {
  void* p = std::malloc(size);
  if (!p && size) throw std::bad_alloc();
  return p;
}

void Free(void* p) { std::free(p); }

const bool kInstalled = [] {
  btAlignedAllocSetCustom(AllocOrThrow, Free);
  return true;
}();

}  // namespace
