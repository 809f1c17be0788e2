#include "core/heap_pages.h"

#include "core/asan.h"

#if defined(__linux__) && defined(__GLIBC__) && !defined(STILLSHOT_ASAN)
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#define STILLSHOT_HEAP_PAGES 1
#endif

namespace heap_pages {

#ifdef STILLSHOT_HEAP_PAGES
namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
// The C library serves requests above its mapping threshold (at most 32 MiB
// on 64 bits) from mappings of their own, outside the heap; the span is
// taken in pieces below it so that the pieces grow the heap end to end.
constexpr std::size_t kPiece = std::size_t{16} << 20;
constexpr std::size_t kMaxPieces = 32;

}  // namespace

Result Reserve(std::size_t bytes) {
  const std::size_t pieces = std::min(kMaxPieces, (bytes + kPiece - 1) / kPiece);
  if (pieces == 0) return {};
  // Requests up to the largest threshold stay in the heap, and a free never
  // gives the span back to the kernel (the large pages would go with it).
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * kPiece));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(pieces * kPiece + 2 * kPiece));
  std::array<void*, kMaxPieces> taken{};
  bool all = true;
  for (std::size_t i = 0; i < pieces && all; ++i) all = (taken[i] = std::malloc(kPiece - 64)) != nullptr;
  // The pieces must lie end to end in the heap: the advice covers the span
  // between them, and nothing else may be in it.
  for (std::size_t i = 1; i < pieces && all; ++i) {
    const auto prev = reinterpret_cast<std::uintptr_t>(taken[i - 1]), next = reinterpret_cast<std::uintptr_t>(taken[i]);
    all = next > prev && next - prev <= kPiece + 4096;
  }
  Result out;
  if (all) {
    // Only the whole large pages inside the span: the advice is about pages.
    const auto lo = (reinterpret_cast<std::uintptr_t>(taken[0]) + kLargePage - 1) & ~(kLargePage - 1);
    const auto hi = (reinterpret_cast<std::uintptr_t>(taken[pieces - 1]) + kPiece - 64) & ~(kLargePage - 1);
    if (hi > lo && madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE) == 0) out = {true, hi - lo};
  }
  // Last taken first, so the pieces join the top of the heap as one block.
  for (std::size_t i = pieces; i-- > 0;) std::free(taken[i]);
  return out;
}
#else
Result Reserve(std::size_t) { return {}; }
#endif

}  // namespace heap_pages
