#pragma once
/// Mesh renderers: draw a primitive mesh (or a mesh built in code) at their
/// node with an inline material. The component's enabled flag shows and
/// hides it. Humanoid parts use SkinnedMeshRenderer, which draws the same way
/// and follows the rig node it sits on; scripts tell the two kinds apart.
#include <memory>
#include <optional>
#include <string>

#include "core/math.h"
#include "platform/engine/component.h"
#include "platform/geometry/mesh_data.h"
#include "platform/render/material.h"

/// Sphere around a mesh in its own space.
struct MeshBounds {
  Vec3 centre{0};
  float radius = 0;
};
MeshBounds ComputeBounds(const MeshData& mesh);

/// Base of both renderer kinds.
class Renderer : public Component {
 public:
  /// Primitive name: "box", "sphere", "capsule", "cylinder", "plane", "wedge".
  std::string mesh = "box";
  Material material;
  bool castShadows = true;

  void Reflect(Fields& f) override {
    f("mesh", mesh);
    f("material", material);
    f("castShadows", castShadows);
  }

  /// The mesh drawn: the custom one if set, else the primitive named by
  /// `mesh` (none for an unknown name).
  std::shared_ptr<const MeshData> Mesh();
  const MeshBounds& Bounds();
  /// Draws `custom` instead of the named primitive (none: back to `mesh`).
  void SetMesh(std::shared_ptr<const MeshData> custom);
  bool HasCustomMesh() const { return custom_ != nullptr; }

  /// World matrix of the node, recomputed only when the node moved.
  const Mat4& WorldMatrix();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCloned(const Component& source) override;

 private:
  void Resolve();
  std::shared_ptr<const MeshData> custom_;
  std::shared_ptr<const MeshData> resolved_;
  std::optional<std::string> resolvedName_;  // the primitive name resolved_ came from
  MeshBounds bounds_;
  Mat4 world_{1};
  std::uint64_t worldVersion_ = 0;
};

class MeshRenderer : public Renderer {};

class SkinnedMeshRenderer : public Renderer {};
