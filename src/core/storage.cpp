#include "core/storage.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "core/asan.h"

#ifdef STILLSHOT_ASAN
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
//
// An empty class is refilled with a run of blocks taken from the heap at once,
// a quarter of what the class already holds: play keeps reaching a few new
// highs (a burst of hit effects, a handle kept to a dead bullet holding its
// control block), and each would otherwise be a heap call in the middle of a
// frame. Growing by a share of the class makes those calls rare and keeps
// the spare memory within a quarter of the peak. Under the sanitizers every
// block is its own heap block, so the leak checker still names a leaked
// object rather than a run.

namespace storage {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 4096;

struct FreeBlock {
  FreeBlock* next;
};

#ifdef STILLSHOT_ASAN
constexpr bool kRuns = false;
#else
constexpr bool kRuns = true;
#endif
constexpr std::size_t kRunBytes = 64 * 1024;  // the most one refill takes at once

struct Lists {
  std::mutex mutex;  // blocks may be handed back on any thread
  std::array<FreeBlock*, kLargest / kGrain + 1> heads{};
  std::array<std::size_t, kLargest / kGrain + 1> made{};  // blocks of each class taken from the heap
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
  const std::size_t size = k * kGrain;
  std::lock_guard<std::mutex> lock(l.mutex);
  if (FreeBlock* b = l.heads[k]) {
    STILLSHOT_UNPOISON(b, size);
    l.heads[k] = b->next;
    return b;
  }
  const std::size_t run = kRuns ? std::clamp<std::size_t>(l.made[k] / 4, 1, kRunBytes / size) : 1;
  // The run is never given back: its blocks live on in the lists.
  char* memory = static_cast<char*>(::operator new(run * size));
  l.made[k] += run;
  for (std::size_t i = run - 1; i > 0; --i) {
    auto* b = reinterpret_cast<FreeBlock*>(memory + i * size);
    b->next = l.heads[k];
    l.heads[k] = b;
  }
  return memory;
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
