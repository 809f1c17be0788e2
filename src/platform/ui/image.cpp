/*
 * Turns an image's sprite and rectangle into textured quads in the graphic's own frame: one for a
 * simple or filled image, up to nine for a sliced one. BuildQuads picks the sprite, drops empty
 * rectangles and then calls Simple or Sliced, or cuts the filled quad itself. Quads are appended
 * to `out`, and none sets a colour of its own.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/engine/registry.h"
#include "platform/ui/rect.h"
#include "platform/ui/sprites.h"

STILLSHOT_COMPONENT(Image);

namespace {

void Simple(const UiSprite& s, Vec2 min, Vec2 max, bool preserveAspect, std::vector<UiLocalQuad>& out) {
  if (preserveAspect && s.width > 0 && s.height > 0) {
    Vec2 size = max - min;
    float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
    // The tighter side decides: a square sprite in a 200 by 100 rectangle has 2 > 1, so it becomes
    // 100 by 100, centred. BuildQuads has already rejected rectangles without height.
    Vec2 fit = size.x / size.y > aspect ? Vec2(size.y * aspect, size.y) : Vec2(size.x, size.x / aspect);
    Vec2 c = (min + max) * 0.5f;
    min = c - fit * 0.5f;
    max = c + fit * 0.5f;
  }
  out.push_back({min, max, {0, 0}, {1, 1}, s.textureId});
}

// Nine patches: the border keeps its size, the middle stretches. Borders
// that do not fit shrink in proportion.
void Sliced(const UiSprite& s, Vec2 min, Vec2 max, float ppu, std::vector<UiLocalQuad>& out) {
  Vec4 b = s.border * ppu;  // left, bottom, right, top in reference pixels
  Vec2 size = max - min;
  // Borders of 30 and 30 in a width of 40 scale by 2/3 to 20 each, leaving no middle column.
  float sx = b.x + b.z > size.x && b.x + b.z > 0 ? size.x / (b.x + b.z) : 1.f;
  float sy = b.y + b.w > size.y && b.y + b.w > 0 ? size.y / (b.y + b.w) : 1.f;
  float xs[4] = {min.x, min.x + b.x * sx, max.x - b.z * sx, max.x};
  float ys[4] = {min.y, min.y + b.y * sy, max.y - b.w * sy, max.y};
  float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  // Texture v runs down from the top row.
  float us[4] = {0, s.border.x / w, 1 - s.border.z / w, 1};
  // ys climbs from the bottom while v falls: a bottom border of 8 in a 32-pixel sprite gives v =
  // 0.75. The unscaled border is used, so a shrunken corner still shows its whole piece of the
  // texture.
  float vs[4] = {1, 1 - s.border.y / h, s.border.w / h, 0};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      if (i == 1 && j == 1 && s.clearMiddle) continue;
      out.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}, s.textureId});
    }
}

}  // namespace

void Image::BuildQuads(const UiGeometry& g, std::vector<UiLocalQuad>& out) const {
  const UiSprite* s = FindUiSprite(sprite);
  if (!s) s = FindUiSprite("");
  Vec2 min = g.min, max = g.max;
  if (max.x <= min.x || max.y <= min.y) return;
  switch (type) {
    case ImageType::Simple:
      Simple(*s, min, max, preserveAspect, out);
      break;
    case ImageType::Sliced:
      Sliced(*s, min, max, pixelsPerUnitMultiplier, out);
      break;
    case ImageType::Filled: {
      float t = math::Clamp01(fillAmount);
      if (t <= 0) return;
      UiLocalQuad q{min, max, {0, 0}, {1, 1}, s->textureId};
      if (fillMethod == FillMethod::Horizontal) {
        // Position and texture are cut by the same share, which uncovers the picture instead of
        // squeezing it: 0.25 of a 200-wide image is 50 wide with u from 0 to 0.25.
        q.max.x = min.x + (max.x - min.x) * t;
        q.uvMax.x = t;
      } else {
        q.max.y = min.y + (max.y - min.y) * t;
        q.uvMin.y = 1 - t;  // the bottom of the picture is its last row
      }
      out.push_back(q);
      break;
    }
  }
}
