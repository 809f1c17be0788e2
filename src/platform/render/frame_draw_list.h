#pragma once
/// What one frame draws, built on the CPU from the scene before anything is
/// sent to the GPU (so it can be measured and tested headless).
#include <memory>
#include <vector>

#include "core/math.h"
#include "platform/geometry/mesh_data.h"
#include "platform/render/camera.h"

/// Side of the square shadow map in texels at the high tier (quality.h has
/// the others); the draw list snaps the shadow projection to the map's
/// grid so shadows do not shimmer as the camera moves.
inline constexpr int kShadowMapSize = 2048;

struct DrawItem {
  std::shared_ptr<const MeshData> mesh;
  Mat4 model{1};
  /// Centre of the mesh's bounds in its own space (outlines push out from it).
  Vec3 meshCentre{0};
  Vec4 color{1};
  float emission = 0;
  float specular = 0;
  /// In the camera's view (else only drawn into the shadow map).
  bool visible = true;
  bool castShadows = true;
  bool outlined = false;
  Vec4 outlineColor{0};
  float outlineWidth = 0;  ///< reference pixels
};

struct ParticleQuad {
  Vec3 centre{0};
  float size = 0;
  Vec4 color{1};
  bool additive = false;
};

struct FrameLight {
  bool present = false;
  Vec3 direction{0, -1, 0};  ///< unit, the way the light travels
  Vec3 radiance{0};          ///< colour x intensity
  Vec3 ambient{0.5f};
  bool shadows = false;
  int shadowMapSize = kShadowMapSize;  ///< texels a side, when shadows are drawn
  float shadowStrength = 0;
  Mat4 shadowViewProjection{1};  ///< world to the shadow map's clip space
};

struct FrameEnvironment {
  Vec3 skyTop{0.42f, 0.62f, 0.86f};
  Vec3 skyHorizon{0.86f, 0.9f, 0.94f};
  Vec3 ground{0.55f, 0.55f, 0.58f};
  float fogStart = 25, fogEnd = 120;
};

struct FramePost {
  float vignette = 0;
  Vec3 vignetteColor{0};
  float aberration = 0;
};

struct FrameDrawList {
  bool hasCamera = false;
  CameraLens lens;
  Mat4 view{1}, projection{1};
  FrameLight light;
  FrameEnvironment environment;
  FramePost post;
  std::vector<DrawItem> items;
  /// Back to front as seen from the camera.
  std::vector<ParticleQuad> particles;

  void Clear();
};
