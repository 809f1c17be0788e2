#pragma once
/// Streams camera-facing and screen quads: four vertices a quad, drawn as two
/// triangles from one shared index buffer that only grows.
#include <GLES3/gl3.h>

#include <cstddef>
#include <vector>

/// Binds `vao`, uploads `vertices` into `vbo` for this frame and makes sure
/// the index buffer bound to `vao` covers `quads` quads; `indexedQuads` is
/// how many it covers now.
void UploadQuads(GLuint vao, GLuint vbo, const std::vector<float>& vertices, std::size_t quads,
                 std::size_t& indexedQuads);
