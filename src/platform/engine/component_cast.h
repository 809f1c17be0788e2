#pragma once
/// A component as the type a search by type wants, or none.
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>

#include "platform/engine/component.h"

namespace engine_detail {

/// A failing dynamic_cast walks the class trees comparing type names, and a
/// search by type mostly fails (a node holds many components, the wanted one
/// once; a search upwards meets every component of every ancestor), so each
/// wanted type remembers, per dynamic type met, whether it converts and where
/// the wanted part lies in it (a type's layout is fixed, so the cast is then
/// one addition, also to an interface beside Component). The answer depends
/// on the dynamic type alone. Slots come in pairs, the latest first: a search
/// upwards through a rig meets a dozen types, and two of them sharing one
/// slot would each cast again at every step. The table never grows and never
/// allocates.
template <class T>
T* ComponentAs(Component* c) {
  struct Seen {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // of the T in the object
    bool converts = false;
  };
  thread_local std::array<Seen, 128> seen{};
  const std::type_info* type = &typeid(*c);
  const auto bits = reinterpret_cast<std::uintptr_t>(type);
  Seen* pair = &seen[(((bits >> 4) ^ (bits >> 10)) & 63) * 2];
  if (pair[0].type != type) {
    if (pair[1].type == type) {
      std::swap(pair[0], pair[1]);
    } else {
      pair[1] = pair[0];
      T* cast = dynamic_cast<T*>(c);
      pair[0] = {type, cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c) : 0, cast != nullptr};
    }
  }
  if (!pair[0].converts) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + pair[0].offset);
}

}  // namespace engine_detail
