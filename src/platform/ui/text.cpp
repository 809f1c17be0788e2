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
  for (auto& q : glyphs) out.push_back({q.min, q.max, q.uvMin, q.uvMax, ui_sprite::kFontAtlas});
}
