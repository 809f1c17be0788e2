/*
 * Packs a mesh into an interleaved vertex buffer and an index buffer under one vertex array when
 * Get first sees it, then hands back the same buffers while the mesh lives. Entries are keyed by
 * address, and the weak pointer in each tells whether that address still means the same mesh. Get
 * replaces a stale entry it meets, Prune sweeps out the others and the destructor frees the rest;
 * these calls need the GL context current.
 */
#include "platform/render/gl/gl_mesh_cache.h"

#include <vector>

GlMeshCache::~GlMeshCache() {
  for (auto& [k, e] : entries_) Free(e.gpu);
}

GlMeshCache::Gpu GlMeshCache::Upload(const MeshData& m) {
  std::vector<float> v;
  v.reserve(m.positions.size() * 8);
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    Vec3 p = m.positions[i];
    // Missing normals point up and missing uvs are zero, so each vertex still fills the 8 floats
    // the stride counts on.
    Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  Gpu g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so it has to be bound already.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(m.indices.size());
  return g;
}

void GlMeshCache::Free(Gpu& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  // Zeroed names make a second Free do nothing.
  g = {};
}

const GlMeshCache::Gpu& GlMeshCache::Get(const std::shared_ptr<const MeshData>& mesh) {
  auto it = entries_.find(mesh.get());
  if (it != entries_.end()) {
    // Same address but a different (newer) mesh: the old one was freed.
    if (it->second.mesh.lock() == mesh) return it->second.gpu;
    Free(it->second.gpu);
    entries_.erase(it);
  }
  Entry e{mesh, Upload(*mesh)};
  // A rehash leaves the returned reference valid; erasing the entry, as Prune may, ends it.
  return entries_.emplace(mesh.get(), std::move(e)).first->second.gpu;
}

void GlMeshCache::Prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      Free(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}
