#pragma once
/// The 32 named physics layers. Layer names are what content files and code
/// write; the number is what a node carries and a LayerMask tests.
#include <initializer_list>
#include <string>

#include "platform/engine/fields.h"

/// Names of the 32 physics layers (layer 2 is reserved for objects queries ignore).
class Layers {
 public:
  static const std::string& Name(int layer);
  /// Layer number of a name, or -1.
  static int FromName(const std::string& name);
  static void SetName(int layer, const std::string& name);
  /// Mask of the named layers.
  static LayerMask Mask(std::initializer_list<const char*> names);
  /// Every layer but the reserved one.
  static LayerMask DefaultRaycast() { return {~(1u << 2)}; }
  static constexpr int kIgnoreRaycast = 2;
};
