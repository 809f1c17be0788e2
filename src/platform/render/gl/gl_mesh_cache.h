#pragma once
/// Vertex buffers of the meshes drawn, made on first sight. Entries hold the
/// mesh weakly: meshes built at run time (fragments) free their buffers a
/// little after the last renderer lets go of them.
#include <GLES3/gl3.h>

#include <memory>
#include <unordered_map>

#include "platform/geometry/mesh_data.h"

class GlMeshCache {
 public:
  struct Gpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
  };
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  const Gpu& Get(const std::shared_ptr<const MeshData>& mesh);
  /// Frees buffers of meshes nobody holds any more.
  void Prune();

 private:
  struct Entry {
    std::weak_ptr<const MeshData> mesh;
    Gpu gpu;
  };
  static Gpu Upload(const MeshData& m);
  static void Free(Gpu& g);
  std::unordered_map<const MeshData*, Entry> entries_;
};
