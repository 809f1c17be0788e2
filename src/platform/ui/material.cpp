/*
 * Finds float parameters by a linear scan in which the first match wins; SetFloat overwrites that
 * match or appends, so it adds no duplicate names.
 */
#include "platform/ui/material.h"

bool UiMaterial::HasFloat(const std::string& param) const {
  for (auto& f : floats)
    if (f.name == param) return true;
  return false;
}

float UiMaterial::GetFloat(const std::string& param, float fallback) const {
  for (auto& f : floats)
    if (f.name == param) return f.value;
  return fallback;
}

void UiMaterial::SetFloat(const std::string& param, float value) {
  for (auto& f : floats)
    if (f.name == param) {
      f.value = value;
      return;
    }
  floats.push_back({param, value});
}
