#pragma once
/// The four collider shapes. Sizes are in the node's local units; the node's
/// scale sizes them in the world.
#include <memory>
#include <string>

#include "platform/physics/collider.h"

class BoxCollider : public Collider {
 public:
  void Reflect(Fields& f) override;
  ShapeDesc Shape() const override;

  Vec3 center() const { return center_; }
  Vec3 size() const { return size_; }
  void SetCenter(Vec3 c);
  void SetSize(Vec3 s);

 private:
  Vec3 center_{0};
  Vec3 size_{1};
};

class SphereCollider : public Collider {
 public:
  void Reflect(Fields& f) override;
  ShapeDesc Shape() const override;

  Vec3 center() const { return center_; }
  float radius() const { return radius_; }
  void SetCenter(Vec3 c);
  void SetRadius(float r);

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
};

/// Capsule along one local axis ("direction": 0 X, 1 Y, 2 Z); `height`
/// includes both caps.
class CapsuleCollider : public Collider {
 public:
  void Reflect(Fields& f) override;
  ShapeDesc Shape() const override;

  Vec3 center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetCenter(Vec3 c);
  void SetRadius(float r);
  void SetHeight(float h);
  void SetDirection(int axis);

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

/// The triangles of a mesh ("mesh" names a primitive). Static, it collides
/// as triangles; on a rigid body, or with "convex", as their convex hull.
class MeshCollider : public Collider {
 public:
  void Reflect(Fields& f) override;
  void OnCloned(const Component& source) override;
  ShapeDesc Shape() const override;

  const std::string& meshName() const { return mesh_; }
  bool convex() const { return convex_; }
  /// Uses the named primitive (see primitives::Get).
  void SetMesh(const std::string& primitiveName);
  /// Uses a mesh made in code.
  void SetMesh(std::shared_ptr<const MeshData> mesh);
  void SetConvex(bool convex);
  /// The mesh in use, or none when the name is unknown.
  std::shared_ptr<const MeshData> mesh() const;

 private:
  std::string mesh_;
  bool convex_ = false;
  std::shared_ptr<const MeshData> custom_;
};
