#pragma once
/// The components of one kind that are enabled on active nodes, in the order
/// they were enabled. Components add themselves in OnEnable and leave in
/// OnDisable; entries whose object is gone are skipped.
///
/// Adding and removing take constant time: a level enlists tens of thousands
/// of renderers while it loads and a fight enlists and delists every bullet.
/// A removal leaves a hole that walks skip; holes are squeezed out (keeping
/// the order) once they are half the list and nobody is walking it, so a
/// component may leave, or another join, while the list is being walked.
#include <cstddef>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "core/ref.h"

template <class T>
class ComponentList {
 public:
  ComponentList() = default;
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;

  /// Appends `t` unless it is already listed.
  void Add(T* t) {
    if (!t) return;
    auto [it, fresh] = index_.try_emplace(t, items_.size());
    if (!fresh) {
      if (items_[it->second].get() == t) return;
      // The address outlived its entry (an object freed unlisted and another
      // made in its place): the old entry is a hole now.
      items_[it->second].reset();
      ++holes_;
      it->second = items_.size();
    }
    items_.emplace_back(t);
    Squeeze();
  }

  void Remove(T* t) {
    auto it = index_.find(t);
    if (it == index_.end()) return;
    items_[it->second].reset();
    ++holes_;
    index_.erase(it);
    Squeeze();
  }

  /// Calls `f` on every live entry in order, including entries added by `f`.
  template <class F>
  void ForEach(F&& f) const {
    Walk walk(*this);
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (T* t = items_[i].get()) f(*t);
  }
  /// First live entry for which `pred` holds, or nullptr.
  template <class P>
  T* FindIf(P&& pred) const {
    Walk walk(*this);
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (T* t = items_[i].get(); t && pred(*t)) return t;
    return nullptr;
  }
  T* First() const {
    return FindIf([](const T&) { return true; });
  }
  /// Entries listed (an upper bound of the live ones, for reserving).
  std::size_t Size() const { return index_.size(); }
  bool Contains(const T* t) const {
    auto it = index_.find(const_cast<T*>(t));
    return it != index_.end() && items_[it->second].get() == t;
  }

 private:
  struct Walk {
    explicit Walk(const ComponentList& l) : list(l) { ++list.walking_; }
    ~Walk() { --list.walking_; }
    const ComponentList& list;
  };

  void Squeeze() {
    if (walking_ > 0 || holes_ < 16 || holes_ * 2 < items_.size()) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      T* t = items_[i].get();
      if (!t) continue;
      auto it = index_.find(t);
      // Only the entry the index points at is the listed one.
      if (it == index_.end() || it->second != i) continue;
      it->second = out;
      if (out != i) items_[out] = std::move(items_[i]);
      ++out;
    }
    items_.resize(out);
    // Entries that died unlisted leave stale keys behind; drop them too.
    if (index_.size() != out)
      std::erase_if(index_, [this](const auto& kv) {
        return kv.second >= items_.size() || items_[kv.second].get() != kv.first;
      });
    holes_ = 0;
  }

  std::vector<Ref<T>> items_;
  // The index's nodes come from a pool that keeps what removals free, so
  // that a fight enlisting and delisting every shot asks the heap for nothing
  // once the list has been as long as it gets. Keys are never dereferenced.
  std::pmr::unsynchronized_pool_resource pool_;
  std::pmr::unordered_map<T*, std::size_t> index_{&pool_};
  std::size_t holes_ = 0;
  mutable int walking_ = 0;
};
