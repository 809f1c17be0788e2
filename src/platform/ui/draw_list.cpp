/*
 * Flattens the active canvases into lists of quads and gives access to the textures they sample.
 * Build walks the canvases in the UI system's order, asks each visible graphic for its local
 * quads, places their corners and appends them to the screen or the world list. List order is draw
 * order, so nothing may be sorted afterwards. Building can itself bake glyphs and change the font
 * atlas, which is why the whole pass may be repeated.
 */
#include "platform/ui/draw_list.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "platform/ui/sprites.h"
#include "platform/ui/ui_system.h"

namespace {

void Build(Engine& engine, UiDrawList& out) {
  UiSystem& ui = UiSystem::Get();
  // Scratch space shared by all graphics, cleared before each one fills it.
  std::vector<UiLocalQuad> local;
  for (Canvas* canvas : ui.Canvases()) {
    bool world = canvas->IsWorldSpace();
    ui.WalkCanvas(*canvas, [&](Node& n, const UiGeometry& g) {
      for (auto& c : n.Components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        auto* graphic = dynamic_cast<UiGraphic*>(c.get());
        if (!graphic) continue;
        Rgba colour = graphic->DrawColor();
        if (colour.a <= 0) continue;
        float effect = math::Clamp01(graphic->EffectAmount());
        local.clear();
        graphic->BuildQuads(g, local);
        for (auto& q : local) {
          // A quad with its own colour keeps its rgb and takes only the graphic's alpha: 0.5 on a
          // graphic at 0.5 draws at 0.25.
          const Rgba quadColour =
              q.ownColor ? Rgba(q.color.r, q.color.g, q.color.b, q.color.a * colour.a) : colour;
          // Copying the element's geometry and swapping only the rectangle gives the quad the same
          // placement as its element.
          UiGeometry cell = g;
          cell.min = q.min;
          cell.max = q.max;
          Vec3 corners[4];
          cell.Corners(corners);
          if (world) {
            UiWorldQuad w;
            for (int i = 0; i < 4; ++i) w.corners[i] = corners[i];
            w.color = quadColour;
            w.textureId = q.textureId;
            w.uvMin = q.uvMin;
            w.uvMax = q.uvMax;
            w.effectAmount = effect;
            out.worldQuads.push_back(w);
          } else {
            UiQuad s;
            for (int i = 0; i < 4; ++i) s.corners[i] = Vec2(corners[i]);
            s.color = quadColour;
            s.textureId = q.textureId;
            s.uvMin = q.uvMin;
            s.uvMax = q.uvMax;
            s.effectAmount = effect;
            out.quads.push_back(s);
          }
        }
      }
    });
  }
}

}  // namespace

UiDrawList BuildUiDrawList(Engine& engine) {
  UiDrawList list;
  // A glyph that does not fit moves the atlas under quads already built;
  // building again then finds every glyph in place.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::uint64_t generation = UiFont::Get().Generation();
    // Drops the quads of the previous attempt, whose texture coordinates may be stale.
    list = {};
    Build(engine, list);
    // An unchanged generation means the atlas kept its layout throughout the pass, so every glyph
    // quad matches it.
    if (UiFont::Get().Generation() == generation) break;
  }
  return list;
}

std::vector<const UiTexture*> UiTextures() {
  std::vector<const UiTexture*> out;
  for (auto& s : UiSprites()) out.push_back(&UiSpriteTexture(s));
  out.push_back(&UiFont::Get().Atlas());
  return out;
}

const UiTexture* FindUiTexture(int id) {
  if (id == ui_sprite::kFontAtlas) return &UiFont::Get().Atlas();
  for (auto& s : UiSprites())
    if (s.textureId == id) return &UiSpriteTexture(s);
  return nullptr;
}
