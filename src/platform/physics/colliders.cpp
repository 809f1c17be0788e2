/*
 * Turns the stored fields of each collider kind into a ShapeDesc, which is how the physics world
 * learns its shape. Reflect exposes the same fields under their content names after the base class
 * has added its own. Every setter stores first and calls ShapeChanged last, so whoever reads
 * Shape() in response sees the new value.
 */
#include "platform/physics/colliders.h"

#include "platform/engine/registry.h"
#include "platform/geometry/mesh_data.h"

STILLSHOT_COMPONENT(BoxCollider);
STILLSHOT_COMPONENT(SphereCollider);
STILLSHOT_COMPONENT(CapsuleCollider);
STILLSHOT_COMPONENT(MeshCollider);

// ---- box ----

void BoxCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("center", center_);
  f("size", size_);
}

ShapeDesc BoxCollider::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.center = center_;
  d.size = size_;
  return d;
}

void BoxCollider::SetCenter(Vec3 c) {
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(Vec3 s) {
  size_ = s;
  ShapeChanged();
}

// ---- sphere ----

void SphereCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("center", center_);
  f("radius", radius_);
}

ShapeDesc SphereCollider::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.center = center_;
  d.radius = radius_;
  return d;
}

void SphereCollider::SetCenter(Vec3 c) {
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

// ---- capsule ----

void CapsuleCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("center", center_);
  f("radius", radius_);
  f("height", height_);
  f("direction", direction_);
}

ShapeDesc CapsuleCollider::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center_;
  d.radius = radius_;
  d.height = height_;
  d.axis = direction_;
  return d;
}

void CapsuleCollider::SetCenter(Vec3 c) {
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

// The axis is stored as given; shape::Scale clamps it to 0..2, so 5 acts as 2 (Z).
void CapsuleCollider::SetDirection(int axis) {
  direction_ = axis;
  ShapeChanged();
}

// ---- mesh ----

void MeshCollider::Reflect(Fields& f) {
  Collider::Reflect(f);
  f("mesh", mesh_);
  f("convex", convex_);
}

void MeshCollider::OnCloned(const Component& source) {
  // custom_ is not among the reflected fields, so the clone takes it here and shares the same
  // MeshData with its source.
  if (auto* m = dynamic_cast<const MeshCollider*>(&source)) custom_ = m->custom_;
}

ShapeDesc MeshCollider::Shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Mesh;
  d.mesh = mesh();
  d.convex = convex_;
  return d;
}

void MeshCollider::SetMesh(const std::string& primitiveName) {
  mesh_ = primitiveName;
  // mesh() prefers custom_, so the new name would have no effect if the old mesh stayed.
  custom_.reset();
  ShapeChanged();
}

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
  // With the name cleared, passing a null mesh leaves the collider without any mesh instead of
  // falling back to the old primitive.
  mesh_.clear();
  custom_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

std::shared_ptr<const MeshData> MeshCollider::mesh() const {
  if (custom_) return custom_;
  return mesh_.empty() ? nullptr : primitives::Get(mesh_);
}
