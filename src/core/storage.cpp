#include "core/storage.h"

#include <array>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define STILLSHOT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define STILLSHOT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define STILLSHOT_POISON(p, n) ((void)(p), (void)(n))
#define STILLSHOT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Size classes of 16 bytes up to 4 KiB; larger blocks (none of the game's
// objects) go straight to the heap. A free block holds the link to the next;
// under AddressSanitizer the rest of it is poisoned while free, so a use of a
// destroyed object's memory is still caught.

namespace storage {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 4096;

struct FreeBlock {
  FreeBlock* next;
};

struct Lists {
  std::mutex mutex;  // blocks may be handed back on any thread
  std::array<FreeBlock*, kLargest / kGrain + 1> heads{};
};

Lists& TheLists() {
  static Lists* lists = new Lists;  // never destroyed: handles may outlive static teardown
  return *lists;
}

std::size_t ClassOf(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain; }

}  // namespace

void* Allocate(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (bytes > kLargest) return ::operator new(bytes);
  std::size_t k = ClassOf(bytes);
  Lists& l = TheLists();
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    if (FreeBlock* b = l.heads[k]) {
      STILLSHOT_UNPOISON(b, k * kGrain);
      l.heads[k] = b->next;
      return b;
    }
  }
  return ::operator new(k * kGrain);
}

void Release(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes == 0) bytes = 1;
  if (bytes > kLargest) {
    ::operator delete(p);
    return;
  }
  std::size_t k = ClassOf(bytes);
  Lists& l = TheLists();
  std::lock_guard<std::mutex> lock(l.mutex);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = l.heads[k];
  l.heads[k] = b;
  // The link stays readable: the leak checker follows it to the next block.
  STILLSHOT_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock), k * kGrain - sizeof(FreeBlock));
}

}  // namespace storage
