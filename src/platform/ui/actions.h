#pragma once
/// Operations that authored controls may call, by name. Scripts register
/// their public operations once, in their .cpp:
///
///   STILLSHOT_UI_ACTION(LevelManager, NextLevel);
///   // or: UiActions::Get().Add<LevelManager>("NextLevel", &LevelManager::NextLevel);
///
/// and a button's authored "onClick" list names them:
///   "onClick": [ { "target": "@Managers:LevelManager", "method": "NextLevel" } ]
/// Operations may take one bool, int, float or string argument, authored as
/// the entry's "argument" text ("true", "3", "0.5", "FPS").
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"

class Engine;

class UiActions {
 public:
  static UiActions& Get();

  template <class T>
  bool Add(const std::string& name, void (T::*fn)()) {
    return AddErased(name, &IsA<T>, [fn](Component& c, const std::string&) { (dynamic_cast<T&>(c).*fn)(); });
  }
  template <class T, class A>
  bool Add(const std::string& name, void (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    static_assert(std::is_same_v<Arg, bool> || std::is_same_v<Arg, int> || std::is_same_v<Arg, float> ||
                      std::is_same_v<Arg, std::string>,
                  "UI actions take no argument or one bool, int, float or string");
    return AddErased(name, &IsA<T>,
                     [fn](Component& c, const std::string& arg) { (dynamic_cast<T&>(c).*fn)(Parse<Arg>(arg)); });
  }

  /// Whether `target` has an operation of this name.
  bool Has(const Component& target, const std::string& name) const;
  /// Runs the operation on `target`; false when it has none of that name.
  bool Invoke(Component& target, const std::string& name, const std::string& argument = "") const;

 private:
  using Call = std::function<void(Component&, const std::string&)>;
  struct Entry {
    std::string name;
    bool (*accepts)(const Component&);
    Call call;
  };
  template <class T>
  static bool IsA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  template <class Arg>
  static Arg Parse(const std::string& s);
  bool AddErased(const std::string& name, bool (*accepts)(const Component&), Call call);
  const Entry* Find(const Component& target, const std::string& name) const;

  std::vector<Entry> entries_;
};

template <>
bool UiActions::Parse<bool>(const std::string& s);
template <>
int UiActions::Parse<int>(const std::string& s);
template <>
float UiActions::Parse<float>(const std::string& s);
template <>
std::string UiActions::Parse<std::string>(const std::string& s);

#define STILLSHOT_UI_ACTION_CAT2(a, b) a##b
#define STILLSHOT_UI_ACTION_CAT(a, b) STILLSHOT_UI_ACTION_CAT2(a, b)
/// Registers T::Method under the name "Method".
#define STILLSHOT_UI_ACTION(T, Method)                                                  \
  [[maybe_unused]] static const bool STILLSHOT_UI_ACTION_CAT(ui_action_, __COUNTER__) = \
      UiActions::Get().Add<T>(#Method, &T::Method)

/// Every authored button call in the loaded scenes (active or not) that
/// names no target or an operation its target lacks, as "Path/To/Button:
/// onClick/0: ..." lines; empty when all resolve. The program checks this
/// after a scene load, as it checks the rest of the content.
std::vector<std::string> UnresolvedUiActions(Engine& engine);
