#pragma once
/// The components of one kind that are enabled on active nodes, in the order
/// they were enabled. Components add themselves in OnEnable and leave in
/// OnDisable; entries whose object is gone are skipped and pruned.
#include <algorithm>
#include <vector>

#include "core/ref.h"

template <class T>
class ComponentList {
 public:
  void Add(T* t) {
    if (!t) return;
    for (auto& r : items_)
      if (r.get() == t) return;
    items_.emplace_back(t);
  }
  void Remove(T* t) {
    std::erase_if(items_, [t](const Ref<T>& r) {
      T* p = r.get();
      return !p || p == t;
    });
  }
  template <class F>
  void ForEach(F&& f) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (T* t = items_[i].get()) f(*t);
  }
  /// First live entry for which `pred` holds, or nullptr.
  template <class P>
  T* FindIf(P&& pred) const {
    for (auto& r : items_)
      if (T* t = r.get(); t && pred(*t)) return t;
    return nullptr;
  }
  T* First() const {
    return FindIf([](const T&) { return true; });
  }
  std::size_t Size() const { return items_.size(); }

 private:
  std::vector<Ref<T>> items_;
};
