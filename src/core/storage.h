#pragma once
/// Storage reuse for scene objects. Shots clone a bullet and a flash and hits
/// clone effects all through play; their memory goes back to free lists by
/// size and the next clone takes it, so steady play does not reach the heap.
///
/// Handles stay honest: a reused block gets a new object and a new control
/// block, while the old handles keep the old, expired control block (it is
/// itself pooled and freed only when its last handle goes), so they read none.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace storage {

/// A block of at least `bytes`, aligned for any scalar type.
void* Allocate(std::size_t bytes);
/// Gives back a block from Allocate of the same size.
void Release(void* p, std::size_t bytes) noexcept;

/// Allocator over the free lists, for shared_ptr control blocks and objects.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types bypass the free lists");
    return static_cast<T*>(Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

/// A new object of T whose memory (with its control block) comes from the free lists.
template <class T, class... Args>
std::shared_ptr<T> Make(Args&&... args) {
  return std::allocate_shared<T>(Allocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace storage
