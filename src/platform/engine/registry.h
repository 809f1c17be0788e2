#pragma once
/// Component types by name, for content files. Each component's .cpp registers
/// its type once: STILLSHOT_COMPONENT(MoveJoystick). Abstract bases that
/// content may name after ':' in a reference use STILLSHOT_ABSTRACT(WeaponType).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/component.h"
#include "core/storage.h"

class TypeRegistry {
 public:
  struct Info {
    std::string name;
    std::function<std::shared_ptr<Component>()> make;  // empty for abstract types
    bool (*is)(const Object*);
    /// The frame hooks the type has its own of (see Component::Hook).
    std::uint8_t hooks = Component::kEveryHook;
  };

  static TypeRegistry& Get();

  template <class T>
  bool Register(const char* name) {
    Info info;
    info.name = name;
    // Components live in reused storage: clones made every shot take the
    // memory of the ones destroyed before them.
    if constexpr (!std::is_abstract_v<T>) info.make = [] { return std::shared_ptr<Component>(storage::Make<T>()); };
    info.is = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
    info.hooks = HooksOf<T>();
    Info& stored = byName_[name];  // map nodes stay put, so byType_ may point at them
    stored = std::move(info);
    byType_[std::type_index(typeid(T))] = &stored;
    return true;
  }

  /// The frame hooks T or a base below Component declares: the frame skips
  /// a component for a hook its type leaves as Component's own empty one.
  template <class T>
  static constexpr std::uint8_t HooksOf() {
    using Empty = void (Component::*)();
    std::uint8_t h = 0;
    if (!std::is_same_v<decltype(&T::OnFrame), Empty>) h |= Component::kHookFrame;
    if (!std::is_same_v<decltype(&T::OnLateFrame), Empty>) h |= Component::kHookLateFrame;
    if (!std::is_same_v<decltype(&T::OnPhysicsStep), Empty>) h |= Component::kHookPhysicsStep;
    return h;
  }

  const Info* Find(const std::string& name) const;
  /// Registered name of the component's dynamic type ("" if unregistered).
  std::string NameOf(const Component& c) const;
  /// The registration of the component's dynamic type (none if unregistered).
  const Info* InfoOf(const Component& c) const;
  std::shared_ptr<Component> Make(const std::string& name) const;

 private:
  std::map<std::string, Info> byName_;
  // Hashed: a scene load asks once for every component it builds or clones,
  // and an ordered map compares mangled type names all the way down.
  std::unordered_map<std::type_index, const Info*> byType_;
};

#define STILLSHOT_REG_CAT2(a, b) a##b
#define STILLSHOT_REG_CAT(a, b) STILLSHOT_REG_CAT2(a, b)
#define STILLSHOT_COMPONENT(T) \
  [[maybe_unused]] static const bool STILLSHOT_REG_CAT(registered_, __COUNTER__) = TypeRegistry::Get().Register<T>(#T)
#define STILLSHOT_ABSTRACT(T) STILLSHOT_COMPONENT(T)
