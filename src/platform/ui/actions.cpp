/*
 * Keeps one process-wide list of named operations and runs them on components. An entry pairs a
 * name with a type test and a type-erased call, so the same name can serve unrelated component
 * types. Lookup needs both to match, and the text argument is converted by Parse just before the
 * call. The same lookup lets a loaded scene be checked without running anything.
 */
#include "platform/ui/actions.h"

#include <cstdlib>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"

UiActions& UiActions::Get() {
  // Built on first use, so registrations made by static initialisers work whatever order the
  // source files are initialised in.
  static UiActions registry;
  return registry;
}

bool UiActions::AddErased(const std::string& name, bool (*accepts)(const Component&), Call call) {
  // Duplicates are kept, not replaced; Find settles them by searching from the back.
  entries_.push_back({name, accepts, std::move(call)});
  return true;
}

const UiActions::Entry* UiActions::Find(const Component& target, const std::string& name) const {
  // The latest registration wins, so a derived class can take over a name
  // its base registered.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->name == name && it->accepts(target)) return &*it;
  return nullptr;
}

bool UiActions::Has(const Component& target, const std::string& name) const { return Find(target, name) != nullptr; }

bool UiActions::Invoke(Component& target, const std::string& name, const std::string& argument) const {
  const Entry* e = Find(target, name);
  if (!e) return false;
  e->call(target, argument);
  return true;
}

template <>
bool UiActions::Parse<bool>(const std::string& s) {
  // Other text, such as "True" or "yes", reads as false.
  return s == "true" || s == "1";
}
template <>
int UiActions::Parse<int>(const std::string& s) {
  // Text with no leading number gives 0, and "3x" gives 3.
  return std::atoi(s.c_str());
}
template <>
float UiActions::Parse<float>(const std::string& s) {
  return std::strtof(s.c_str(), nullptr);
}
template <>
std::string UiActions::Parse<std::string>(const std::string& s) {
  return s;
}

std::vector<std::string> UnresolvedUiActions(Engine& engine) {
  std::vector<std::string> out;
  for (Button* b : engine.FindAll<Button>(true)) {
    const auto& calls = b->PersistentCalls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      std::string where = b->node()->Path() + ": onClick/" + std::to_string(i) + ": ";
      Component* t = calls[i].target.get();
      if (!t)
        out.push_back(where + "no target");
      else if (!UiActions::Get().Has(*t, calls[i].method))
        out.push_back(where + t->TypeName() + " has no UI action \"" + calls[i].method + "\"");
    }
  }
  return out;
}
