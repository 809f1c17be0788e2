/*
 * Runs a component's own Reflect over a JSON snippet, resolving each "@name" through the test's
 * map, and reports the reader's errors as test failures.
 */
#include "support/author.h"

#include <gtest/gtest.h>

#include "platform/engine/component.h"
#include "platform/engine/node.h"

namespace {
// Returns the error text, or an empty string once the slot is set.
std::string ResolveNamed(const AuthorRefs& refs, const Json& j, RefSlot& slot) {
  // Searching back from position 0 can match only the first character: "@ring" gives "ring", while
  // a plain "ring" is refused.
  if (!j.is_string() || j.get<std::string>().rfind('@', 0) != 0) return "expected a reference \"@name\"";
  std::string name = j.get<std::string>().substr(1);
  auto it = refs.find(name);
  if (it == refs.end() || !it->second) return "no object named \"" + name + "\" was given";
  Object* o = it->second;
  if (!slot.WantsNode())
    if (auto* n = dynamic_cast<Node*>(o)) {
      o = slot.PickFrom(n);
      if (!o) return "\"" + name + "\" has no component of the field's type";
    }
  if (!slot.Set(o)) return "\"" + name + "\" is of a kind this field cannot hold";
  return "";
}
}  // namespace

bool Author(Component& c, const Json& fields, const AuthorRefs& refs) {
  if (!fields.is_object()) {
    ADD_FAILURE() << c.TypeName() << ": authored fields must be a JSON object, not " << fields.dump();
    return false;
  }
  JsonReader reader(fields, "", [&](const Json& j, RefSlot& slot) { return ResolveNamed(refs, j, slot); });
  c.Reflect(reader);
  // Comes after Reflect, the call that takes the component's fields through the reader.
  reader.CheckUnknown({});
  for (const auto& e : reader.Errors()) ADD_FAILURE() << c.TypeName() << e;
  return reader.Errors().empty();
}
