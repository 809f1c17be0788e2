/*
 * Maps layer numbers 0 to 31 to names and back through one table shared by the whole program,
 * filled with defaults on first use. Slots without a name hold an empty string.
 */
#include "platform/physics/layers.h"

#include <array>

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Ground";
    n[9] = "Enemy";
    n[10] = "Player";
    n[11] = "Bullet";
    n[12] = "Ragdoll";
    n[13] = "Pickup";
    return n;
  }();
  return names;
}
}  // namespace

const std::string& Layers::Name(int layer) {
  static const std::string none;
  return layer >= 0 && layer < 32 ? LayerNames()[layer] : none;
}

int Layers::FromName(const std::string& name) {
  // Without this test an empty name would match the first unnamed slot, such as 3.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (LayerNames()[i] == name) return i;
  return -1;
}

void Layers::SetName(int layer, const std::string& name) {
  if (layer >= 0 && layer < 32) LayerNames()[layer] = name;
}

LayerMask Layers::Mask(std::initializer_list<const char*> names) {
  LayerMask m;
  for (const char* n : names) {
    int l = FromName(n);
    // Unknown names add nothing; "Water" and "Ground" add bits 4 and 8, 16 + 256.
    if (l >= 0) m.value |= 1u << l;
  }
  return m;
}
