#pragma once
// Measured shapes built in code, for the tests of the shape maths.
#include "platform/physics/shape.h"

namespace scaled_shapes {

inline ScaledShape Box(Vec3 half) {
  ScaledShape s;
  s.kind = ShapeKind::Box;
  s.halfExtents = half;
  return s;
}
inline ScaledShape Ball(float radius) {
  ScaledShape s;
  s.kind = ShapeKind::Sphere;
  s.radius = radius;
  return s;
}
inline ScaledShape Capsule(float radius, float halfSegment, int axis) {
  ScaledShape s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius;
  s.halfSegment = halfSegment;
  s.axis = axis;
  return s;
}

}  // namespace scaled_shapes
