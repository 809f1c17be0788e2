#pragma once
/// Materials of UI images and labels: a name and float parameters. The one
/// parameter the look reads is "_EffectAmount", the grey look (0 normal, 1
/// grey). Images hold their material through a shared pointer, so a script
/// that gives an image its own copy keeps a handle that changes that image
/// alone.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/fields.h"

/// The parameter of the grey look.
inline constexpr const char* kUiEffectAmount = "_EffectAmount";

struct UiMaterialFloat {
  std::string name;
  float value = 0;
  void Reflect(Fields& f) {
    f("name", name);
    f("value", value);
  }
};

/// Authored as { "name": "Grey", "floats": [ { "name": "_EffectAmount", "value": 0 } ] }.
struct UiMaterial {
  std::string name;
  std::vector<UiMaterialFloat> floats;

  void Reflect(Fields& f) {
    f("name", name);
    f("floats", floats);
  }

  bool HasFloat(const std::string& param) const;
  /// The parameter's value, or `fallback` when the material has none.
  float GetFloat(const std::string& param, float fallback = 0) const;
  /// Sets the parameter, adding it when missing.
  void SetFloat(const std::string& param, float value);
  /// An independent copy.
  std::shared_ptr<UiMaterial> Clone() const { return std::make_shared<UiMaterial>(*this); }
};
