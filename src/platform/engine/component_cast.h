#pragma once
/// A component as the type a search by type wants, or none.
#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/component.h"

namespace engine_detail {

/// A failing dynamic_cast walks the class trees comparing type names, and a
/// search by type mostly fails (a node holds many components, the wanted one
/// once; a search upwards meets every component of every ancestor), so each
/// wanted type remembers, per dynamic type met, whether it converts. The
/// answer depends on the dynamic type alone; a slot two types share is simply
/// asked again, so the table never grows and never allocates.
template <class T>
T* ComponentAs(Component* c) {
  struct Seen {
    const std::type_info* type = nullptr;
    bool converts = false;
  };
  thread_local std::array<Seen, 64> seen{};
  const std::type_info* type = &typeid(*c);
  const auto bits = reinterpret_cast<std::uintptr_t>(type);
  Seen& slot = seen[((bits >> 4) ^ (bits >> 10)) & 63];
  if (slot.type != type) slot = {type, dynamic_cast<T*>(c) != nullptr};
  if (!slot.converts) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);  // an interface beside Component
}

}  // namespace engine_detail
