/*
 * Works out what a mesh renderer draws and caches the mesh, its bounds and the node's world
 * matrix. Mesh and Bounds both go through Resolve, which prefers a custom mesh to the named
 * primitive, so the two always match.
 */
#include "platform/render/renderer.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node_origin.h"
#include "platform/engine/registry.h"
#include "platform/render/enlist.h"

STILLSHOT_ABSTRACT(Renderer);
STILLSHOT_COMPONENT(MeshRenderer);
STILLSHOT_COMPONENT(SkinnedMeshRenderer);

// Centres the sphere on the bounding box, then reaches for the farthest vertex: points at x = 0
// and x = 2 give centre 1, radius 1.
MeshBounds ComputeBounds(const MeshData& m) {
  if (m.positions.empty()) return {};
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (Vec3 p : m.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  MeshBounds b;
  b.centre = (lo + hi) * 0.5f;
  for (Vec3 p : m.positions) b.radius = std::max(b.radius, math::Distance(p, b.centre));
  return b;
}

void Renderer::Resolve() {
  if (custom_) {
    // Compared by pointer, so bounds are recomputed only when another mesh object is set.
    if (resolved_ != custom_) {
      resolved_ = custom_;
      bounds_ = ComputeBounds(*custom_);
    }
    resolvedName_.reset();
    return;
  }
  if (resolvedName_ && *resolvedName_ == mesh) return;
  // Remembered even if the lookup finds nothing, so an unknown name is not looked up on each call.
  resolvedName_ = mesh;
  resolved_ = primitives::Get(mesh);
  bounds_ = resolved_ ? ComputeBounds(*resolved_) : MeshBounds{};
}

std::shared_ptr<const MeshData> Renderer::Mesh() {
  Resolve();
  return resolved_;
}

const MeshBounds& Renderer::Bounds() {
  Resolve();
  return bounds_;
}

void Renderer::SetMesh(std::shared_ptr<const MeshData> custom) {
  custom_ = std::move(custom);
  resolvedName_.reset();
  resolved_.reset();
}

const Mat4& Renderer::WorldMatrix() {
  if (Node* n = node()) {
    auto v = n->TransformVersion();
    if (v != worldVersion_) {
      world_ = n->WorldMatrix();
      worldVersion_ = v;
    }
  }
  return world_;
}

void Renderer::OnCreate() {
  if (!custom_ && !primitives::Exists(mesh))
    Log::Warning("Renderer on " + node_origin::Describe(node()) + ": unknown mesh \"" + mesh + "\"");
}

void Renderer::OnEnable() { Enlist(&RenderSystem::renderers, this); }

void Renderer::OnDisable() { Delist(&RenderSystem::renderers, this); }

void Renderer::OnCloned(const Component& source) {
  // Reflect does not carry the custom mesh; the clone shares it through the pointer.
  if (auto* src = dynamic_cast<const Renderer*>(&source)) SetMesh(src->custom_);
}
