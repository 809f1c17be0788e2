#pragma once
/// GLSL ES 3.00 sources of the renderer's passes.
#include <string>
#include <string_view>

namespace gl_shaders {
/// Shadow casters one instanced draw takes: the length of the shadow
/// shader's matrix array (48 matrices stay well inside the 256 vertex
/// uniform vectors every GLES 3 device has).
inline constexpr int kShadowBatch = 48;
extern const char* const kShadowVs;
extern const char* const kShadowFs;
extern const char* const kLitVs;
extern const char* const kLitFs;
extern const char* const kOutlineVs;
extern const char* const kFlatFs;
extern const char* const kFullscreenVs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kPostFs;
extern const char* const kVignetteVs;
extern const char* const kVignetteFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;
extern const char* const kUiVs;
extern const char* const kUiFs;
/// `source` with `defines` (whole lines) after its #version line.
std::string WithDefines(const char* source, std::string_view defines);
}  // namespace gl_shaders
