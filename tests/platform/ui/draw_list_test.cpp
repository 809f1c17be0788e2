/*
 * Checks the flat list of textured quads that `BuildUiDrawList` makes from the scene's canvases,
 * along with the sprites and glyph atlas those quads sample. The tests build a small interface,
 * change component fields and call `List()` again, which rebuilds the list from the current state
 * without a frame in between. Quads are then compared by order, colour, texture and corners.
 * Screen positions assume 1080 x 1920 with the origin at the bottom left, so the centre is (540,
 * 960).
 */
#include "platform/ui/draw_list.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/ui/font.h"
#include "platform/ui/sprites.h"
#include "ui_fixture.h"

namespace {

class DrawListTest : public UiTest {
 protected:
  UiDrawList List() { return BuildUiDrawList(engine()); }
};

// Smallest x and y over the four corners, so it holds whichever corner comes first and however the
// quad is turned.
Vec2 Lo(const UiQuad& q) {
  return glm::min(glm::min(q.corners[0], q.corners[1]), glm::min(q.corners[2], q.corners[3]));
}
Vec2 Hi(const UiQuad& q) {
  return glm::max(glm::max(q.corners[0], q.corners[1]), glm::max(q.corners[2], q.corners[3]));
}

TEST_F(DrawListTest, QuadsComeBackToFrontWithTheirColours) {
  // Made first but sorted above `Base`, so its image must come last: the order follows the
  // canvas's sort number, not creation.
  Node* top = MakeCanvas("Top", 1);
  MakeImage("overlay", top, {0, 0}, {10, 10})->GetComponent<Image>()->color = Rgba(0, 0, 1, 1);
  Node* base = MakeCanvas("Base", 0);
  Node* back = MakeImage("back", base, {0, 0}, {100, 100});
  back->GetComponent<Image>()->color = Rgba(1, 0, 0, 1);
  MakeImage("child", back, {0, 0}, {50, 50})->GetComponent<Image>()->color = Rgba(0, 1, 0, 0.5f);
  MakeImage("clear", base, {0, 0}, {50, 50})->GetComponent<Image>()->color = Rgba(1, 1, 1, 0);
  MakeImage("off", base, {0, 0}, {50, 50})->SetActive(false);

  auto list = List();
  // Five images are made; the one with zero alpha and the inactive one give no quad.
  ASSERT_EQ(list.quads.size(), 3u);
  EXPECT_EQ(list.quads[0].color, Rgba(1, 0, 0, 1));
  EXPECT_EQ(list.quads[1].color, Rgba(0, 1, 0, 0.5f));
  EXPECT_EQ(list.quads[2].color, Rgba(0, 0, 1, 1));
  const UiQuad& q = list.quads[0];
  EXPECT_EQ(q.corners[0], Vec2(490, 910));   // bottom-left
  EXPECT_EQ(q.corners[2], Vec2(590, 1010));  // top-right
  EXPECT_EQ(q.textureId, ui_sprite::kWhite);
  EXPECT_TRUE(list.worldQuads.empty());
}

TEST_F(DrawListTest, GreyLookComesFromEachImagesOwnMaterial) {
  Node* c = MakeCanvas();
  auto* a = MakeImage("a", c, {-100, 0}, {50, 50})->GetComponent<Image>();
  auto* b = MakeImage("b", c, {100, 0}, {50, 50})->GetComponent<Image>();
  auto shared = std::make_shared<UiMaterial>();
  shared->SetFloat(kUiEffectAmount, 0);
  // Each image gets its own clone; with `shared` itself set on both, greying one would grey the
  // other.
  a->SetMaterial(shared->Clone());
  b->SetMaterial(shared->Clone());
  a->material()->SetFloat(kUiEffectAmount, 1);

  auto list = List();
  ASSERT_EQ(list.quads.size(), 2u);
  EXPECT_EQ(list.quads[0].effectAmount, 1);
  EXPECT_EQ(list.quads[1].effectAmount, 0) << "the other copy is untouched";

  Rgba grey = UiGreyLook({1, 0, 0, 0.8f}, 1);
  // At full effect the three colour channels take one brightness, to which pure red adds 0.299;
  // alpha passes through.
  EXPECT_NEAR(grey.r, 0.299f, 1e-6f);
  EXPECT_NEAR(grey.g, 0.299f, 1e-6f);
  EXPECT_NEAR(grey.b, 0.299f, 1e-6f);
  EXPECT_EQ(grey.a, 0.8f);
  EXPECT_EQ(UiGreyLook({1, 1, 1, 1}, 1), Rgba(1, 1, 1, 1));
  EXPECT_EQ(UiGreyLook({1, 0, 0, 1}, 0), Rgba(1, 0, 0, 1));
}

TEST_F(DrawListTest, TextLaysGlyphsOutInsideItsRectangle) {
  ASSERT_TRUE(UiFont::Get().Loaded());
  Node* c = MakeCanvas();
  Node* n = MakeRect("label", c, {0, 0}, {600, 200});
  auto* t = n->AddComponent<Text>();
  t->text = "Aim On";
  t->fontSize = 64;
  t->color = Rgba(0, 1, 0, 1);

  auto list = List();
  ASSERT_EQ(list.quads.size(), 5u) << "one quad per visible character";
  // Starts inside out so that the first quad sets both ends.
  Vec2 lo(1e9f), hi(-1e9f);
  for (auto& q : list.quads) {
    EXPECT_EQ(q.textureId, ui_sprite::kFontAtlas);
    EXPECT_EQ(q.color, Rgba(0, 1, 0, 1));
    lo = glm::min(lo, Lo(q));
    hi = glm::max(hi, Hi(q));
  }
  // Centred both ways, about 64 px tall capitals.
  EXPECT_NEAR((lo.x + hi.x) / 2, 540, 4);
  EXPECT_NEAR((lo.y + hi.y) / 2, 960, 16);
  EXPECT_GT(hi.y - lo.y, 40);
  EXPECT_LT(hi.y - lo.y, 80);
  EXPECT_LT(lo.x, hi.x - 150);

  // The glyphs are really in the atlas where the quads sample.
  const UiTexture* atlas = FindUiTexture(ui_sprite::kFontAtlas);
  ASSERT_TRUE(atlas && atlas->alphaOnly);
  const UiQuad& a = list.quads[0];
  // Texture coordinates run from 0 to 1, so they are scaled to pixels. The atlas holds one byte
  // per pixel, hence no factor of 4 in the index below.
  int x0 = int(a.uvMin.x * atlas->width), x1 = int(a.uvMax.x * atlas->width);
  int y0 = int(a.uvMin.y * atlas->height), y1 = int(a.uvMax.y * atlas->height);
  int inked = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) inked += atlas->pixels[std::size_t(y) * atlas->width + x] > 128;
  // More than an eighth of the sampled area must be over half opaque; quads pointing at an empty
  // patch would fail here.
  EXPECT_GT(inked, (x1 - x0) * (y1 - y0) / 8);

  // Left and right alignment move the block to the edges.
  t->alignment = TextAlignment::MiddleLeft;
  // The rectangle spans x 240 to 840 and y 860 to 1060; the tolerance leaves room for the glyph's
  // own side space.
  EXPECT_NEAR(Lo(List().quads[0]).x, 240, 8);
  t->alignment = TextAlignment::UpperRight;
  auto right = List();
  EXPECT_NEAR(Hi(right.quads.back()).x, 840, 8);
  EXPECT_NEAR(Hi(right.quads[0]).y, 1060, 16);
}

TEST_F(DrawListTest, AnOutlinedTextDrawsADarkRimUnderItsGlyphsThatFadesWithIt) {
  ASSERT_TRUE(UiFont::Get().Loaded());
  Node* c = MakeCanvas();
  auto* t = MakeRect("label", c, {0, 0}, {600, 200})->AddComponent<Text>();
  t->text = "Go";
  t->fontSize = 64;
  t->color = Rgba(1, 0.9f, 0.3f, 0.5f);
  // Copied before the outline is set, as the reference for places and texture coordinates.
  const auto plain = List().quads;
  ASSERT_EQ(plain.size(), 2u);
  t->outlineColor = Rgba(0, 0, 0, 0.8f);
  t->outlineWidth = 5;

  auto list = List().quads;
  ASSERT_EQ(list.size(), 2u * 9) << "each glyph eight times as the rim, then itself";
  for (std::size_t i = 0; i < 16; ++i) {
    // 0.8 of the outline times 0.5 of the text.
    EXPECT_EQ(list[i].color, Rgba(0, 0, 0, 0.4f)) << "the rim's alpha follows the text's fade";
    // Rim quads come as the whole text at one offset, then at the next, so index parity picks the
    // letter. Both letters' rims lie below both glyphs, and no rim covers a neighbouring letter.
    const UiQuad& glyph = plain[i % 2];
    Vec2 off = Lo(list[i]) - Lo(glyph);
    EXPECT_NEAR(glm::length(off), 5, 0.01f);
    EXPECT_EQ(list[i].uvMin, glyph.uvMin);
  }
  for (std::size_t i = 16; i < 18; ++i) {
    EXPECT_EQ(list[i].color, t->color) << "the glyphs on top, in their own colour";
    EXPECT_EQ(Lo(list[i]), Lo(plain[i - 16]));
  }
}

TEST_F(DrawListTest, LongTextWrapsAtSpacesWithinTheWidth) {
  Node* c = MakeCanvas();
  Node* n = MakeRect("label", c, {0, 0}, {700, 400});
  auto* t = n->AddComponent<Text>();
  t->text = "Time slows down when you don\xE2\x80\x99t move!";
  t->fontSize = 48;
  auto list = List();
  std::set<int> rows;
  for (auto& q : list.quads) {
    // The 700 px rectangle spans x 190 to 890; one pixel of slack is allowed.
    EXPECT_GE(Lo(q).x, 190 - 1);
    EXPECT_LE(Hi(q).x, 890 + 1);
    rows.insert(int(std::round(Lo(q).y / 40)));
  }
  EXPECT_GE(rows.size(), 2u);
  // By word 4 + 5 + 4 + 4 + 3 + 5 + 5; the apostrophe's three bytes make one quad.
  EXPECT_EQ(list.quads.size(), 30u) << "every non-space character, the typographic apostrophe included";
  t->wrap = false;
  Vec2 size = t->PreferredSize();
  EXPECT_GT(size.x, 700);
  EXPECT_LT(size.y, 70);
}

TEST_F(DrawListTest, SlicedCardsKeepTheirCornersAndFilledImagesCut) {
  Node* c = MakeCanvas();
  auto* card = MakeImage("card", c, {0, 0}, {400, 100})->GetComponent<Image>();
  card->sprite = "roundedRect";
  card->type = ImageType::Sliced;
  auto list = List();
  ASSERT_EQ(list.quads.size(), 9u);
  const UiSprite* s = FindUiSprite("roundedRect");
  ASSERT_TRUE(s);
  EXPECT_EQ(Hi(list.quads[0]) - Lo(list.quads[0]), Vec2(s->border.x, s->border.y)) << "corner unstretched";
  // Quad 4 is the middle of the 3 x 3 grid and takes up the stretch: what the two borders leave on
  // each axis.
  EXPECT_EQ(Hi(list.quads[4]) - Lo(list.quads[4]), Vec2(400 - 2 * s->border.x, 100 - 2 * s->border.y));

  card->type = ImageType::Filled;
  card->fillAmount = 0.25f;
  list = List();
  ASSERT_EQ(list.quads.size(), 1u);
  // A quarter of 400 px, with the texture cut at the same quarter, so the picture is cropped and
  // not squeezed.
  EXPECT_EQ(Hi(list.quads[0]).x - Lo(list.quads[0]).x, 100);
  EXPECT_EQ(list.quads[0].uvMax.x, 0.25f);
}

// The slow-motion rim is sliced over the whole screen and is clear inside:
// its middle would blend nothing over every pixel, so only the border shows.
TEST_F(DrawListTest, ASlicedRimLeavesItsClearMiddleOut) {
  Node* c = MakeCanvas();
  auto* rim = MakeImage("rim", c, {0, 0}, {1080, 1920})->GetComponent<Image>();
  rim->sprite = "frame";
  rim->type = ImageType::Sliced;
  auto list = List();
  // Nine patches less the middle one.
  ASSERT_EQ(list.quads.size(), 8u);
  const UiSprite* s = FindUiSprite("frame");
  ASSERT_TRUE(s);
  for (const UiQuad& q : list.quads) {
    // Every patch lies along an edge: none covers the screen's centre.
    bool coversCentre = Lo(q).x < 540 && Hi(q).x > 540 && Lo(q).y < 960 && Hi(q).y > 960;
    EXPECT_FALSE(coversCentre);
  }
  EXPECT_FALSE(FindUiSprite("roundedRect")->clearMiddle);  // a card's middle is its face
}

TEST_F(DrawListTest, EverySpriteIsDrawnAndUnknownNamesFallBackToWhite) {
  for (const char* name :
       {"white", "circle", "ring", "roundedRect", "hand", "crosshair", "heart", "coin", "clock", "frame"}) {
    const UiSprite* s = FindUiSprite(name);
    ASSERT_TRUE(s) << name;
    const UiTexture* t = FindUiTexture(s->textureId);
    ASSERT_TRUE(t) << name;
    ASSERT_EQ(t->pixels.size(), std::size_t(t->width) * t->height * 4) << name;
    int opaque = 0, clear = 0;
    // Alpha is the fourth byte of each four-byte pixel.
    for (std::size_t i = 3; i < t->pixels.size(); i += 4) {
      opaque += t->pixels[i] >= 240;
      clear += t->pixels[i] == 0;
    }
    EXPECT_GT(opaque, 0) << name;
    if (std::string(name) != "white") {
      EXPECT_GT(clear, 0) << name;
    }
  }
  EXPECT_EQ(UiTextures().size(), 11u) << "ten sprites and the glyph atlas";

  Node* c = MakeCanvas();
  // `hart` is no sprite name; the image is still drawn, in white, rather than dropped.
  MakeImage("typo", c, {0, 0}, {10, 10})->GetComponent<Image>()->sprite = "hart";
  EXPECT_EQ(List().quads.at(0).textureId, ui_sprite::kWhite);
}

TEST_F(DrawListTest, WorldCanvasesGiveWorldQuads) {
  Node* c = Make("EnemyBar");
  auto* canvas = c->AddComponent<Canvas>();
  canvas->renderMode = UiRenderMode::World;
  auto* r = c->AddComponent<UiRect>();
  r->sizeDelta = {100, 20};
  c->SetPosition({0, 2, 5});
  // One canvas unit becomes 0.01 world units, so 100 x 20 turns into 1 x 0.2 around (0, 2, 5): x
  // from -0.5 to 0.5, y from 1.9 to 2.1.
  c->SetLocalScale(Vec3(0.01f));
  Node* fill = Make("fill", c);
  auto* fr = fill->AddComponent<UiRect>();
  // Anchors at opposite corners and no extra size stretch the fill over the whole bar.
  fr->anchorMin = {0, 0};
  fr->anchorMax = {1, 1};
  fr->sizeDelta = {0, 0};
  fill->AddComponent<Image>();

  auto list = List();
  EXPECT_TRUE(list.quads.empty());
  ASSERT_EQ(list.worldQuads.size(), 1u);
  auto& q = list.worldQuads[0];
  EXPECT_NEAR(q.corners[0].x, -0.5f, 1e-5f);
  EXPECT_NEAR(q.corners[0].y, 1.9f, 1e-5f);
  EXPECT_NEAR(q.corners[2].x, 0.5f, 1e-5f);
  EXPECT_NEAR(q.corners[2].y, 2.1f, 1e-5f);
  EXPECT_NEAR(q.corners[2].z, 5, 1e-5f);
}

}  // namespace
