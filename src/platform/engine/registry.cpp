/*
 * Looks up component registrations in two maps: by content name, and by a live component's dynamic
 * type through pointers into the first.
 */
#include "platform/engine/registry.h"

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

const TypeRegistry::Info* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

std::string TypeRegistry::NameOf(const Component& c) const {
  const Info* i = InfoOf(c);
  return i ? i->name : std::string();
}

const TypeRegistry::Info* TypeRegistry::InfoOf(const Component& c) const {
  auto it = byType_.find(std::type_index(typeid(c)));
  return it == byType_.end() ? nullptr : it->second;
}

std::shared_ptr<Component> TypeRegistry::Make(const std::string& name) const {
  const Info* i = Find(name);
  // Null for an unknown name and for an abstract type, whose make is empty.
  return i && i->make ? i->make() : nullptr;
}
