#pragma once
/// Field reflection. Every script declares its authored fields once, under
/// their documented names:
///
///   void Reflect(Fields& f) override {
///     f("bulletDamage", bulletDamage);
///     f("nuzzlePos", nuzzlePos);
///   }
///
/// The same declaration drives loading from content files, cloning (with
/// references inside the clone remapped), validation and the trace. Supported
/// field types: bool, int, float, double, std::string, Vec2, Vec3, Vec4, Quat
/// (authored as Euler degrees), Rgba, LayerMask, enums (with STILLSHOT_ENUM
/// names, else integers), Ref<Node>, Ref<AnyComponent>, structs with their own
/// `void Reflect(Fields&)`, and std::vector of any of these.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/math.h"
#include "core/ref.h"

class Node;
class Component;

/// A set of physics layers, authored as a list of layer names or a number.
struct LayerMask {
  std::uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

/// Names of an enum's values, in value order, for content files and traces.
#define STILLSHOT_ENUM(E, ...)                                        \
  inline const std::vector<std::string>& StillshotEnumNames(E*) {    \
    static const std::vector<std::string> names{__VA_ARGS__};        \
    return names;                                                     \
  }

/// Type-erased access to a reference field.
class RefSlot {
 public:
  virtual ~RefSlot() = default;
  virtual Object* Get() const = 0;
  /// Stores the object; false when it is of the wrong kind.
  virtual bool Set(Object* o) = 0;
  virtual void Clear() = 0;
  virtual bool WantsNode() const = 0;
  /// The first component of the wanted type on a node (component slots).
  virtual Component* PickFrom(Node* n) const = 0;
};

class ListSlot {
 public:
  virtual ~ListSlot() = default;
  virtual std::size_t Size() const = 0;
  virtual void Resize(std::size_t n) = 0;
  /// Visits element i as an unnamed field.
  virtual void VisitElement(std::size_t i, class Fields& f) = 0;
};

class Fields {
 public:
  virtual ~Fields() = default;

  template <class T>
  void operator()(const char* name, T& value);

  // The kinds a visitor implements; `name` is empty for list elements.
  virtual void Bool(const char* name, bool& v) = 0;
  virtual void Int(const char* name, int& v) = 0;
  virtual void Float(const char* name, float& v) = 0;
  virtual void Double(const char* name, double& v) = 0;
  virtual void String(const char* name, std::string& v) = 0;
  virtual void Floats(const char* name, float* v, int count) = 0;  // Vec2/3/4, Rgba
  virtual void Rotation(const char* name, Quat& v) = 0;
  virtual void Mask(const char* name, LayerMask& v) = 0;
  virtual void Enum(const char* name, int& v, const std::vector<std::string>* names) = 0;
  virtual void Reference(const char* name, RefSlot& slot) = 0;
  virtual void List(const char* name, ListSlot& slot) = 0;
  /// Nested struct: the visitor calls `visit(*this)` inside the struct's scope.
  virtual void Struct(const char* name, void* obj, void (*visit)(void*, Fields&)) = 0;
};

namespace fields_detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

template <class E>
const std::vector<std::string>* EnumNamesFor() {
  if constexpr (requires { StillshotEnumNames(static_cast<E*>(nullptr)); })
    return &StillshotEnumNames(static_cast<E*>(nullptr));
  else
    return nullptr;
}

Component* FirstComponentOn(Node* n, bool (*accepts)(Object*));

template <class T>
class TypedRefSlot final : public RefSlot {
 public:
  explicit TypedRefSlot(Ref<T>& r) : r_(r) {}
  Object* Get() const override { return r_.get(); }
  bool Set(Object* o) override {
    if (!o) {
      r_.reset();
      return true;
    }
    T* t = dynamic_cast<T*>(o);
    if (!t) return false;
    r_ = Ref<T>(t);
    return true;
  }
  void Clear() override { r_.reset(); }
  bool WantsNode() const override { return std::is_same_v<T, Node>; }
  Component* PickFrom(Node* n) const override {
    if constexpr (std::is_same_v<T, Node>) {
      return nullptr;
    } else {
      return FirstComponentOn(n, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
    }
  }

 private:
  Ref<T>& r_;
};

template <class V>
class TypedListSlot final : public ListSlot {
 public:
  explicit TypedListSlot(V& v) : v_(v) {}
  std::size_t Size() const override { return v_.size(); }
  void Resize(std::size_t n) override { v_.resize(n); }
  void VisitElement(std::size_t i, Fields& f) override { f("", v_[i]); }

 private:
  V& v_;
};

}  // namespace fields_detail

template <class T>
void Fields::operator()(const char* name, T& value) {
  using namespace fields_detail;
  if constexpr (std::is_same_v<T, bool>) {
    Bool(name, value);
  } else if constexpr (std::is_enum_v<T>) {
    int i = static_cast<int>(value);
    Enum(name, i, EnumNamesFor<T>());
    value = static_cast<T>(i);
  } else if constexpr (std::is_same_v<T, int>) {
    Int(name, value);
  } else if constexpr (std::is_same_v<T, float>) {
    Float(name, value);
  } else if constexpr (std::is_same_v<T, double>) {
    Double(name, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    String(name, value);
  } else if constexpr (std::is_same_v<T, Vec2>) {
    Floats(name, &value.x, 2);
  } else if constexpr (std::is_same_v<T, Vec3>) {
    Floats(name, &value.x, 3);
  } else if constexpr (std::is_same_v<T, Vec4>) {
    Floats(name, &value.x, 4);
  } else if constexpr (std::is_same_v<T, Rgba>) {
    Floats(name, &value.r, 4);
  } else if constexpr (std::is_same_v<T, Quat>) {
    Rotation(name, value);
  } else if constexpr (std::is_same_v<T, LayerMask>) {
    Mask(name, value);
  } else if constexpr (IsRef<T>::value) {
    TypedRefSlot<typename IsRef<T>::Target> slot(value);
    Reference(name, slot);
  } else if constexpr (IsVector<T>::value) {
    static_assert(!std::is_same_v<typename IsVector<T>::Element, bool>, "use std::vector<int> for flags");
    TypedListSlot<T> slot(value);
    List(name, slot);
  } else if constexpr (requires(T & t, Fields & f) { t.Reflect(f); }) {
    Struct(name, &value, [](void* p, Fields& f) { static_cast<T*>(p)->Reflect(f); });
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be reflected");
  }
}
