// The benchmarks run on the heap the game runs on: large pages reserved
// before the first allocation of note, as the game's main does.
#include "core/heap_pages.h"

namespace {

const heap_pages::Result kReserved = heap_pages::Reserve(std::size_t{128} << 20);

}  // namespace
