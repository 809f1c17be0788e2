#pragma once
/// Heap allocations counted at the C library's door: the program that includes
/// alloc_counter.cpp replaces malloc, calloc, realloc and the aligned forms, so
/// every library's allocations are seen (operator new ends in malloc).
///
/// Counting is on only inside a window; allocations on the thread that opened
/// it are counted apart from those of other threads. With sampling on, each
/// counted allocation on the window's thread keeps its call stack.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace alloc_count {

struct Tally {
  std::uint64_t calls = 0;        // on the window's thread
  std::uint64_t bytes = 0;
  std::uint64_t otherThreads = 0;
};

/// Opens the window on the calling thread.
void Open();
/// Closes it and returns what was counted since Open.
Tally Close();
/// Keeps call stacks of counted allocations (up to a fixed number).
void SetSampling(bool on);
/// Prints the most frequent sampled call stacks, symbolised, to `out`.
void PrintSites(std::FILE* out, int maxSites, int maxFrames);

}  // namespace alloc_count
