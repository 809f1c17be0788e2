#pragma once
/// Shared vector types of the game. Conventions: +X right, +Y up, +Z forward,
/// angles in degrees where the game talks about angles, Euler order Z, X, Y
/// (roll, then pitch, then yaw) as the authored data expects.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Colour with four float channels in 0..1.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Rgba() = default;
  constexpr Rgba(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Rgba&) const = default;
  Vec4 vec() const { return {r, g, b, a}; }
};

namespace math {

/// The smallest positive float, which the game compares speeds against.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

/// Length that never produces NaN.
inline float Length(Vec3 v) { return std::sqrt(glm::dot(v, v)); }
/// The largest of the components' sizes.
inline float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
inline float Distance(Vec3 a, Vec3 b) { return Length(a - b); }
/// Distance on the ground plane (height left out).
inline float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// Unit vector, or zero for a vector too short to have a direction (never NaN).
inline Vec3 SafeNormalize(Vec3 v) {
  float len = Length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}
inline Vec2 SafeNormalize(Vec2 v) {
  float len = std::sqrt(glm::dot(v, v));
  return len > 1e-5f ? v / len : Vec2(0);
}

/// Unsigned angle between two vectors in degrees; 0 when either is zero.
inline float Angle(Vec3 a, Vec3 b) {
  float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (d < 1e-15f) return 0.f;
  return std::acos(std::clamp(glm::dot(a, b) / d, -1.f, 1.f)) * kRad2Deg;
}

inline Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = SafeNormalize(axis);
  if (n == Vec3(0)) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

/// Rotation from Euler angles in degrees (applied Z, then X, then Y).
inline Quat FromEuler(Vec3 deg) {
  return AngleAxis(deg.y, Up()) * AngleAxis(deg.x, Right()) * AngleAxis(deg.z, Forward());
}

/// Euler angles in degrees, each in [0, 360), of a rotation (inverse of FromEuler).
inline Vec3 ToEuler(Quat q) {
  q = glm::normalize(q);
  // Matrix of q; with R = Ry * Rx * Rz, element m[2][1] (row 1, col 2 in
  // column-major glm terms) carries -sin(x).
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float r) {
    float d = r * kRad2Deg;
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    if (d >= 360.f) d -= 360.f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

/// Rotation that looks along `forward` with `up` as the up hint. A zero
/// forward gives the identity; a forward parallel to up picks another up.
inline Quat LookRotation(Vec3 forward, Vec3 up = Up()) {
  Vec3 f = SafeNormalize(forward);
  if (f == Vec3(0)) return Quat(1, 0, 0, 0);
  Vec3 u = SafeNormalize(up);
  if (u == Vec3(0)) u = Up();
  Vec3 r = glm::cross(u, f);
  if (glm::dot(r, r) < 1e-10f) {
    u = std::abs(f.z) < 0.9f ? Forward() : Right();
    u = glm::cross(f, glm::cross(u, f));
    r = glm::cross(u, f);
  }
  r = glm::normalize(r);
  u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

/// Angle in degrees between two rotations.
inline float Angle(Quat a, Quat b) {
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

/// Turns `from` toward `to` by at most `maxDegrees`; snaps when within it.
inline Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

/// Moves `current` toward `target` by at most `maxDelta`.
inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = Length(d);
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

/// Rotates a vector by a rotation.
inline Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

}  // namespace math
