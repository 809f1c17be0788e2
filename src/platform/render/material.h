#pragma once
/// Surface look of a mesh renderer: a colour and float parameters. Every
/// renderer holds its own material inline, so changing one never changes
/// another object that was authored with the same values.
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/engine/fields.h"

/// A named float parameter ("_EffectAmount", "_Glow", ...).
struct MaterialFloat {
  std::string name;
  float value = 0;
  void Reflect(Fields& f) {
    f("name", name);
    f("value", value);
  }
};

struct Material {
  /// Base colour; alpha below 1 does not make the surface transparent (all
  /// meshes are opaque), it only tints.
  Rgba color{1, 1, 1, 1};
  /// 0 is fully lit, 1 shows the colour as is, ignoring light and shadow
  /// (bright bullets, muzzle cores).
  float emission = 0;
  /// Strength of the light's highlight, 0..1.
  float specular = 0.15f;
  /// Further parameters that scripts read and write by name.
  std::vector<MaterialFloat> floats;

  bool HasFloat(const std::string& name) const;
  /// The parameter's value, or `fallback` when the material has none of that name.
  float GetFloat(const std::string& name, float fallback = 0) const;
  /// Sets the parameter, adding it when missing.
  void SetFloat(const std::string& name, float value);

  void Reflect(Fields& f) {
    f("color", color);
    f("emission", emission);
    f("specular", specular);
    f("floats", floats);
  }
};
