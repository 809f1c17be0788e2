/*
 * Looks up and sets a material's float parameters by scanning the list for the name.
 */
#include "platform/render/material.h"

#include <algorithm>

bool Material::HasFloat(const std::string& name) const {
  return std::any_of(floats.begin(), floats.end(), [&](const MaterialFloat& p) { return p.name == name; });
}

float Material::GetFloat(const std::string& name, float fallback) const {
  // With duplicate names the first entry wins, here and in SetFloat.
  for (const MaterialFloat& p : floats)
    if (p.name == name) return p.value;
  return fallback;
}

void Material::SetFloat(const std::string& name, float value) {
  for (MaterialFloat& p : floats)
    if (p.name == name) {
      p.value = value;
      return;
    }
  floats.push_back({name, value});
}
