#pragma once
/// A list whose first few entries live inside it, in order, and the rest on
/// the heap: for lists that almost always hold one or two entries and are
/// read far more often than changed (a watched node's colliders and bodies),
/// where a vector's separate array would be one more cache line per read.
#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

template <class T, std::size_t N>
class InlineList {
 public:
  T* begin() { return Data(); }
  T* end() { return Data() + size_; }
  const T* begin() const { return Data(); }
  const T* end() const { return Data() + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  void push_back(const T& v) {
    if (size_ < N) {
      inline_[size_++] = v;
      return;
    }
    // The first entry past the room moves every entry to the heap, so the
    // entries stay in one array, in order.
    if (size_ == N) spill_.assign(inline_.begin(), inline_.end());
    spill_.push_back(v);
    ++size_;
  }

  /// Removes every entry equal to `v`, keeping the order of the others.
  void erase(const T& v) {
    T* last = std::remove(begin(), end(), v);
    const auto kept = static_cast<std::size_t>(last - begin());
    if (size_ > N) {
      spill_.resize(kept);
      // Back inside once it fits again.
      if (kept <= N) {
        std::copy(spill_.begin(), spill_.end(), inline_.begin());
        spill_.clear();
      }
    }
    size_ = kept;
  }

 private:
  T* Data() { return size_ > N ? spill_.data() : inline_.data(); }
  const T* Data() const { return size_ > N ? spill_.data() : inline_.data(); }

  std::array<T, N> inline_{};
  std::vector<T> spill_;
  std::size_t size_ = 0;
};
