#pragma once
/// Weak handle to a scene object. It never keeps its object alive and reads
/// as none once the object is destroyed, so a stale handle cannot dangle.
#include <memory>
#include <type_traits>

#include "core/object.h"

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) {
      ptr_ = std::shared_ptr<T>(p->shared_from_this(), p);
      raw_ = p;
    }
  }
  Ref(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    if (U* u = other.get()) {
      ptr_ = std::shared_ptr<T>(u->shared_from_this(), static_cast<T*>(u));
      raw_ = u;
    }
  }

  /// The object, or nullptr when it was never set or has been destroyed.
  T* get() const {
    // `expired` is one atomic load; the owner lives in the scene, which frees
    // objects only at controlled points, so the raw pointer is valid while
    // the control block says the object lives.
    if (!raw_ || ptr_.expired()) return nullptr;
    if (static_cast<const Object*>(raw_)->IsDestroyed()) return nullptr;
    return raw_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() {
    ptr_.reset();
    raw_ = nullptr;
  }

  /// Same target (both none counts as equal).
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  std::shared_ptr<T> lock() const {
    auto p = ptr_.lock();
    if (p && static_cast<const Object*>(p.get())->IsDestroyed()) return nullptr;
    return p;
  }

 private:
  std::weak_ptr<T> ptr_;
  T* raw_ = nullptr;  // non-owning; valid while ptr_ has not expired
};

/// Handle of a component cast to a derived or interface type; none when the
/// cast fails.
template <class To, class From>
To* RefCast(const Ref<From>& r) {
  return dynamic_cast<To*>(r.get());
}
