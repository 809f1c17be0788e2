/*
 * Replaces the vertex data on each call but rebuilds the indices just when more quads are asked
 * for than they cover, and leaves `vao` bound for the caller's draw.
 */
#include "platform/render/gl/gl_quads.h"

#include <algorithm>
#include <cstdint>

void UploadQuads(GLuint vao, GLuint vbo, const std::vector<float>& vertices, std::size_t quads,
                 std::size_t& indexedQuads) {
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
               GL_STREAM_DRAW);
  if (indexedQuads >= quads) return;
  // Doubling keeps the rebuilds rare as a burst of particles or labels grows.
  indexedQuads = std::max(quads, indexedQuads * 2);
  std::vector<std::uint32_t> idx;
  idx.reserve(indexedQuads * 6);
  for (std::uint32_t i = 0; i < indexedQuads; ++i) {
    std::uint32_t b = i * 4;
    idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
               GL_STATIC_DRAW);
}
