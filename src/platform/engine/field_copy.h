#pragma once
/// Copying authored fields from one object to another of the same type,
/// through the type's one `Reflect(Fields&)` declaration and no text: the
/// source's walk records each field (values, or where a string lives) on a
/// tape, and the copy's walk of the same declaration takes them off in the
/// same order. References go through a remap, so that those pointing inside
/// a cloned subtree land in the copy.
///
/// The tape keeps its storage between copies, so copying allocates only what
/// the copy's own fields need (a longer string, a longer list).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/fields.h"

class FieldCopier {
 public:
  /// What a source reference becomes in the copy.
  using Remap = Object* (*)(void* context, Object* source);

  /// Copies `source`'s fields onto `copy` (objects of one type), both walked
  /// by `reflect`. False when the two walks did not match (a declaration that
  /// depends on the object's state); what matched is copied.
  bool CopyWith(void* source, void* copy, void (*reflect)(void*, Fields&), Remap remap, void* context);

  enum class Kind : std::uint8_t { Bool, Int, Float, Double, String, Floats, Rotation, Mask, Enum, Reference, List, Struct, End };
  struct Entry {
    Kind kind;
    int count;  // Floats: how many; List: elements
    union {
      bool b;
      int i;
      float f[4];
      double d;
      const std::string* s;
      Object* o;
      std::uint32_t mask;
    };
  };

 private:
  std::vector<Entry> tape_;
};
