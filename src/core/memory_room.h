#pragma once
/// Whether the process could take `bytes` more from the heap right now,
/// asked by taking them and giving them straight back. For the few things
/// that cannot survive running out of memory midway (a library that crashes,
/// a destructor that allocates): they check first and do without instead.
#include <cstddef>
#include <cstdlib>

/// What a start's helper thread (parsing ahead, reading ahead) asks to be
/// spare before it runs: what it holds would leave the loads less room.
inline constexpr std::size_t kHelperHeadroom = std::size_t{64} << 20;

inline bool CanSpare(std::size_t bytes) {
  void* room = std::malloc(bytes);
  std::free(room);
  return room != nullptr;
}
