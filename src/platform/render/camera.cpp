/*
 * Turns a camera's pose and settings into matrices and converts points between the world and the
 * reference canvas. Camera::Lens copies the node's pose and the component's fields into a
 * CameraLens, which does all the maths without touching the node again. Enabling and disabling a
 * Camera adds it to and removes it from the render system's list.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/render/enlist.h"

STILLSHOT_COMPONENT(Camera);

namespace {
constexpr float kRefW = 1080.f, kRefH = 1920.f;
}

Mat4 CameraLens::View() const {
  Vec3 forward = rotation * math::Forward();
  Vec3 up = rotation * math::Up();
  return glm::lookAtLH(position, position + forward, up);
}

Mat4 CameraLens::Projection() const {
  // At 0 or 180 degrees the projection's tangent breaks down.
  float fov = std::clamp(fieldOfView, 0.01f, 179.f) * math::kDeg2Rad;
  float n = std::max(nearPlane, 1e-4f);
  // Far must stay beyond near, or the depth range would be zero and the projection would divide by
  // it.
  float f = std::max(farPlane, n * 1.001f);
  return glm::perspectiveLH_NO(fov, aspect, n, f);
}

Vec3 CameraLens::WorldToScreenPoint(Vec3 world) const {
  Vec4 clip = ViewProjection() * Vec4(world, 1);
  float depth = glm::dot(world - position, rotation * math::Forward());
  // Only a w near zero is replaced; a negative one is kept, which is what mirrors x and y behind
  // the camera.
  float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  Vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x + 1.f) * 0.5f * kRefW, (ndc.y + 1.f) * 0.5f * kRefH, depth};
}

CameraRay CameraLens::ScreenPointToRay(Vec2 screen) const {
  Mat4 inv = glm::inverse(ViewProjection());
  Vec2 ndc(screen.x / kRefW * 2.f - 1.f, screen.y / kRefH * 2.f - 1.f);
  // Depth runs from -1 at the near plane to 1 at the far plane, matching the NO projection.
  Vec4 nearH = inv * Vec4(ndc, -1, 1);
  Vec4 farH = inv * Vec4(ndc, 1, 1);
  Vec3 a = Vec3(nearH) / nearH.w, b = Vec3(farH) / farH.w;
  CameraRay ray;
  ray.origin = a;
  ray.direction = math::SafeNormalize(b - a);
  if (ray.direction == Vec3(0)) ray.direction = rotation * math::Forward();
  return ray;
}

Vec3 CameraLens::ScreenToWorldPoint(Vec3 screen) const {
  CameraRay ray = ScreenPointToRay(Vec2(screen));
  Vec3 forward = rotation * math::Forward();
  // The ray starts on the near plane; walk it until the point lies `z` in
  // front of the camera along the view axis.
  float along = glm::dot(ray.direction, forward);
  // With z = 10, a start depth of 0.1 and along = 0.9, t is 9.9 / 0.9 = 11: slanted rays travel
  // further to reach the same depth.
  float startDepth = glm::dot(ray.origin - position, forward);
  float t = along > 1e-6f ? (screen.z - startDepth) / along : 0.f;
  return ray.GetPoint(t);
}

CameraLens Camera::Lens() const {
  CameraLens lens;
  if (Node* n = node()) {
    lens.position = n->Position();
    lens.rotation = n->Rotation();
  }
  lens.fieldOfView = fieldOfView;
  lens.nearPlane = nearPlane;
  lens.farPlane = farPlane;
  return lens;
}

Camera* Camera::Main() {
  if (!Engine::HasCurrent()) return nullptr;
  auto* rs = RenderSystem::Find();
  return rs ? rs->MainCamera() : nullptr;
}

void Camera::OnEnable() { Enlist(&RenderSystem::cameras, this); }

void Camera::OnDisable() { Delist(&RenderSystem::cameras, this); }
