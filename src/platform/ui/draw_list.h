#pragma once
/// What the renderer needs to draw the user interface: textured, tinted quads
/// in reference pixels (1080 x 1920, origin bottom-left, +Y up) in back-to-front
/// order, and the CPU textures they sample (font atlas and procedural sprites).
///
/// The renderer maps reference pixels to the framebuffer, uploads each texture
/// when it first sees its id or when its `version` changes, and draws quads
/// with alpha blending in list order.
#include <cstdint>
#include <vector>

#include "core/math.h"

class Engine;

/// Size of the interface's reference screen in pixels.
inline constexpr float kUiReferenceWidth = 1080.f;
inline constexpr float kUiReferenceHeight = 1920.f;

/// Texture coordinates of corner `i` (see UiQuad) from a quad's uv range.
inline Vec2 UiCornerUv(Vec2 uvMin, Vec2 uvMax, int i) {
  switch (i) {
    case 0:
      return {uvMin.x, uvMax.y};
    case 1:
      return {uvMax.x, uvMax.y};
    case 2:
      return {uvMax.x, uvMin.y};
    default:
      return {uvMin.x, uvMin.y};
  }
}

/// One tinted, textured quad.
///
/// Corners are in reference pixels, in the order bottom-left, bottom-right,
/// top-right, top-left of the element (after its scale and Z rotation, so the
/// quad need not be axis-aligned; a mirrored node flips the winding, so draw
/// without face culling). Texture coordinates: v = 0 is the first
/// pixel row of the texture (the top of the image), so the corners sample
///   bottom-left (uvMin.x, uvMax.y)   bottom-right (uvMax.x, uvMax.y)
///   top-right   (uvMax.x, uvMin.y)   top-left     (uvMin.x, uvMin.y)
/// — `Uv(i)` gives them.
struct UiQuad {
  Vec2 corners[4];
  /// Straight (not premultiplied) colour; multiplies the texel.
  Rgba color;
  /// Id of a UiTexture (see UiTextures()).
  int textureId = 0;
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  /// Grey look, 0..1: the shaded colour (texel x colour) is blended toward its
  /// luminance 0.299 r + 0.587 g + 0.114 b by this amount; alpha is kept.
  float effectAmount = 0;

  Vec2 Uv(int corner) const { return UiCornerUv(uvMin, uvMax, corner); }
};

/// A quad of a world-space canvas (labels and bars that hang over enemies):
/// the same fields as UiQuad, with corners in world units. The renderer draws
/// these with the 3D camera after the opaque scene, depth-tested but without
/// depth writes, in list order.
struct UiWorldQuad {
  Vec3 corners[4];
  Rgba color;
  int textureId = 0;
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  float effectAmount = 0;

  Vec2 Uv(int corner) const { return UiCornerUv(uvMin, uvMax, corner); }
};

/// Everything to draw this frame. `quads` (screen canvases) go on top of
/// everything, back to front; `worldQuads` belong to the 3D scene.
struct UiDrawList {
  std::vector<UiQuad> quads;
  std::vector<UiWorldQuad> worldQuads;
};

/// The quads of every active canvas (lower sort order first, then hierarchy
/// order within a canvas, parents before children). Fully transparent
/// elements are left out.
UiDrawList BuildUiDrawList(Engine& engine);

/// A texture on the CPU. `alphaOnly` textures hold one byte per pixel, a
/// coverage value that tints white (the font atlas); others hold RGBA8 with
/// straight alpha. Rows run top to bottom.
struct UiTexture {
  int id = 0;
  int width = 0, height = 0;
  bool alphaOnly = false;
  std::vector<std::uint8_t> pixels;
  /// Bumped whenever `pixels` change (the font atlas grows as text appears).
  std::uint64_t version = 1;
};

/// The procedural sprites, by id; content names them in Image.sprite.
namespace ui_sprite {
inline constexpr int kWhite = 1;
inline constexpr int kCircle = 2;
inline constexpr int kRing = 3;
inline constexpr int kRoundedRect = 4;
inline constexpr int kHand = 5;
inline constexpr int kCrosshair = 6;
inline constexpr int kHeart = 7;
inline constexpr int kCoin = 8;
inline constexpr int kClock = 9;
inline constexpr int kFrame = 10;
/// The glyph atlas of both faces (alpha only; grows and is re-baked as new
/// characters and sizes appear, bumping its version).
inline constexpr int kFontAtlas = 100;
}  // namespace ui_sprite

/// The grey look on the CPU, as the renderer's shader applies it: the colour
/// blended toward its luminance by `amount` (clamped to 0..1), alpha kept.
inline Rgba UiGreyLook(Rgba c, float amount) {
  float t = math::Clamp01(amount);
  float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {c.r + (l - c.r) * t, c.g + (l - c.g) * t, c.b + (l - c.b) * t, c.a};
}

/// Every UI texture of the process (sprites and font atlases), made on first
/// use. The pointers stay valid for the life of the process.
std::vector<const UiTexture*> UiTextures();
/// One texture by id, or none.
const UiTexture* FindUiTexture(int id);
