#pragma once
/// Large pages under the game thread's heap.
///
/// A frame walks thousands of small objects spread over tens of megabytes
/// (nodes, components, the physics world's bodies and tree nodes, the
/// crowd's agents), and with ordinary 4 KiB pages most of those steps miss
/// the address cache: on a virtual machine, where every miss walks two sets
/// of page tables, that was a third of a frame at 50 enemies. Reserve, called
/// first thing in main (and in the benchmarks' start), grows the C library's
/// main heap by `bytes` at once, asks the kernel to back that span with
/// 2 MiB pages, and hands it back to the allocator, which then serves the
/// game from it. Nothing is touched: memory is still taken only as it is
/// used, in large pages where the kernel has them. The heap is kept from
/// shrinking back below the span, so the large pages stay.
///
/// Other threads allocate from arenas of their own and are not affected.
/// Does nothing (and says so) without glibc on Linux, under AddressSanitizer
/// (it has its own allocator), or when the memory cannot be had.
#include <cstddef>

namespace heap_pages {

struct Result {
  bool reserved = false;
  std::size_t bytes = 0;  ///< the span asked to be backed by large pages
};

Result Reserve(std::size_t bytes);

}  // namespace heap_pages
