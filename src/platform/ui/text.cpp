/*
 * Builds a label's quads: the fields become a font style, the font lays out the glyphs within the
 * node's rectangle, and an optional rim is added from shifted copies.
 */
#include "platform/ui/text.h"

#include "platform/engine/registry.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/rect.h"

STILLSHOT_COMPONENT(Text);

UiTextStyle Text::Style() const {
  UiTextStyle s;
  s.size = fontSize;
  s.bold = bold;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  // Relies on the enum running row by row, three to a row: MiddleRight is 5, so column 2, row 1.
  int a = static_cast<int>(alignment);
  s.hAlign = static_cast<UiHAlign>(a % 3);
  s.vAlign = static_cast<UiVAlign>(a / 3);
  return s;
}

Vec2 Text::PreferredSize(float width) const { return UiFont::Get().Measure(text, Style(), width); }

void Text::BuildQuads(const UiGeometry& g, std::vector<UiLocalQuad>& out) const {
  if (text.empty()) return;
  std::vector<UiGlyphQuad> glyphs;
  UiFont::Get().Layout(text, Style(), g.min, g.max, glyphs);
  if (outlineColor.a > 0 && outlineWidth > 0) {
    // The rim first, under the glyphs: each glyph again, dark, pushed out
    // in eight directions.
    const float w = outlineWidth, d = outlineWidth * 0.7071f;
    const Vec2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    // Offsets outside, glyphs inside: the whole rim precedes the text, so no glyph's rim covers
    // its neighbour. Ten glyphs give 80 rim quads, then 10.
    for (const Vec2& o : offsets)
      for (auto& q : glyphs) {
        UiLocalQuad rim{q.min + o, q.max + o, q.uvMin, q.uvMax, ui_sprite::kFontAtlas};
        rim.ownColor = true;
        rim.color = outlineColor;
        out.push_back(rim);
      }
  }
  for (auto& q : glyphs) out.push_back({q.min, q.max, q.uvMin, q.uvMax, ui_sprite::kFontAtlas});
}
