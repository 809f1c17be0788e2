#include "platform/ui/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/ui/draw_list.h"

namespace {

// Each sprite is a signed distance in pixels (negative inside) or a coloured
// painter; coverage comes from the distance with a one-pixel soft edge, which
// is all the anti-aliasing a flat icon needs.
float Coverage(float d) { return std::clamp(0.5f - d, 0.f, 1.f); }

float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

float Box(Vec2 p, Vec2 c, Vec2 half, float radius) {
  Vec2 q = glm::abs(p - c) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float Capsule(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - r;
}

float Union(float a, float b) { return std::min(a, b); }

struct Rgba8 {
  float r, g, b, a;
};
using Painter = std::function<Rgba8(Vec2)>;

// White shape from a distance function.
Painter Mono(std::function<float(Vec2)> sdf) {
  return [sdf](Vec2 p) { return Rgba8{1, 1, 1, Coverage(sdf(p))}; };
}

UiTexture Paint(int id, int w, int h, const Painter& paint) {
  UiTexture t;
  t.id = id;
  t.width = w;
  t.height = h;
  t.alphaOnly = false;
  t.pixels.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Row 0 is the top of the picture; the painters think y-up.
      Vec2 p(x + 0.5f, h - y - 0.5f);
      Rgba8 c = paint(p);
      std::uint8_t* px = &t.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
      px[0] = q(c.r);
      px[1] = q(c.g);
      px[2] = q(c.b);
      px[3] = q(c.a);
    }
  return t;
}

constexpr int kIcon = 128;
const Vec2 kMid(kIcon / 2.f, kIcon / 2.f);

float HeartSdf(Vec2 p) {
  // The heart of two arcs and a point, in a unit frame with the tip at the
  // origin, scaled to fill the icon.
  constexpr float kScale = 104.f;
  Vec2 q = (p - Vec2(64, 10)) / kScale;
  q.x = std::abs(q.x);
  auto dot2 = [](Vec2 v) { return glm::dot(v, v); };
  float d;
  if (q.y + q.x > 1.f) {
    d = std::sqrt(dot2(q - Vec2(0.25f, 0.75f))) - std::sqrt(2.f) / 4.f;
  } else {
    float m = std::min(dot2(q - Vec2(0, 1)), dot2(q - 0.5f * std::max(q.x + q.y, 0.f)));
    d = std::sqrt(m) * (q.x - q.y < 0 ? -1.f : 1.f);
  }
  return d * kScale;
}

float CrosshairSdf(Vec2 p) {
  float ring = std::abs(Circle(p, kMid, 36)) - 4;
  float ticks = 1e9f;
  for (Vec2 dir : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)})
    ticks = Union(ticks, Capsule(p, kMid + dir * 24.f, kMid + dir * 58.f, 4));
  float dot = Circle(p, kMid, 5);
  return Union(Union(ring, ticks), dot);
}

float ClockSdf(Vec2 p) {
  float rim = std::abs(Circle(p, kMid, 52)) - 6;
  float hour = Capsule(p, kMid, kMid + Vec2(0, 30), 5);
  float minute = Capsule(p, kMid, kMid + Vec2(26, -14), 4);
  float knob = Box(p, kMid + Vec2(0, 62), Vec2(10, 4), 2);
  return Union(Union(rim, knob), Union(hour, minute));
}

// A pointing hand: the index finger straight up on the left of a fist,
// the other fingers curled to its right, the thumb folded across the front.
// White with a dark outline and dark creases, so that it reads over any
// background.
float HandSdf(Vec2 p) {
  float finger = Capsule(p, {46, 70}, {46, 114}, 11);
  float fist = Box(p, {68, 46}, {32, 28}, 16);
  float curled = Union(Union(Circle(p, {66, 70}, 10), Circle(p, {84, 68}, 10)), Circle(p, {98, 62}, 9));
  return Union(Union(finger, fist), curled);
}

float HandCreases(Vec2 p) {
  float thumb = Capsule(p, {40, 40}, {78, 48}, 1.5f);
  float a = Capsule(p, {58, 64}, {60, 54}, 1.5f);
  float b = Capsule(p, {76, 62}, {77, 52}, 1.5f);
  float c = Capsule(p, {92, 58}, {92, 50}, 1.5f);
  return Union(Union(thumb, a), Union(b, c));
}

Rgba8 HandPaint(Vec2 p) {
  float d = HandSdf(p);
  float outline = Coverage(d - 4);  // the shape grown by the outline width
  float fill = Coverage(d) * (1 - Coverage(HandCreases(p)));
  constexpr float kInk = 0.12f;
  float v = kInk + (1 - kInk) * fill;
  return {v, v, v, outline};
}

Rgba8 CoinPaint(Vec2 p) {
  float d = Circle(p, kMid, 58);
  float rimBand = std::clamp(Circle(p, kMid, 44) + 0.5f, 0.f, 1.f);
  // Gold, darker on the rim and on a stamped bar across the middle.
  Vec4 gold(1.0f, 0.80f, 0.18f, 1), dark(0.85f, 0.58f, 0.08f, 1);
  float bar = Coverage(Box(p, kMid, {8, 26}, 4));
  float t = std::max(rimBand * 0.7f, bar);
  Vec4 c = gold + (dark - gold) * t;
  // A soft highlight toward the top left.
  float hi = std::clamp(1.f - glm::length(p - Vec2(44, 88)) / 40.f, 0.f, 1.f) * 0.25f;
  return {std::min(1.f, c.r + hi), std::min(1.f, c.g + hi), std::min(1.f, c.b + hi), Coverage(d)};
}

// Whether every texel between the borders is fully transparent.
bool MiddleIsClear(const UiTexture& t, Vec4 border) {
  const int x0 = static_cast<int>(border.x), x1 = t.width - static_cast<int>(border.z);
  const int y0 = static_cast<int>(border.w), y1 = t.height - static_cast<int>(border.y);  // rows from the top
  if (x0 >= x1 || y0 >= y1) return false;
  const int channels = t.alphaOnly ? 1 : 4;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) *
                                 static_cast<std::size_t>(channels) + static_cast<std::size_t>(channels - 1);
      if (at >= t.pixels.size() || t.pixels[at] != 0) return false;
    }
  return true;
}

struct Store {
  std::vector<UiSprite> sprites;
  std::map<int, UiTexture> textures;

  void Add(const std::string& name, UiTexture t, Vec4 border = Vec4(0)) {
    const bool sliced = border != Vec4(0);
    sprites.push_back({name, t.id, t.width, t.height, border, sliced && MiddleIsClear(t, border)});
    textures[t.id] = std::move(t);
  }

  Store() {
    using namespace ui_sprite;
    Add("white", Paint(kWhite, 4, 4, [](Vec2) { return Rgba8{1, 1, 1, 1}; }));
    Add("circle", Paint(kCircle, kIcon, kIcon, Mono([](Vec2 p) { return Circle(p, kMid, 62); })));
    Add("ring", Paint(kRing, kIcon, kIcon, Mono([](Vec2 p) { return std::abs(Circle(p, kMid, 56)) - 6; })));
    // Corners of radius 24 in a 64-pixel square: sliced, they stay round on
    // any card size.
    Add("roundedRect", Paint(kRoundedRect, 64, 64, Mono([](Vec2 p) {
                               return Box(p, {32, 32}, {31.5f, 31.5f}, 24);
                             })),
        Vec4(26));
    Add("hand", Paint(kHand, kIcon, kIcon, HandPaint));
    Add("crosshair", Paint(kCrosshair, kIcon, kIcon, Mono(CrosshairSdf)));
    Add("heart", Paint(kHeart, kIcon, kIcon, Mono(HeartSdf)));
    Add("coin", Paint(kCoin, kIcon, kIcon, CoinPaint));
    Add("clock", Paint(kClock, kIcon, kIcon, Mono(ClockSdf)));
    // A soft screen frame: opaque at the outer edge, fading to nothing over
    // the border, clear inside. Sliced over the whole screen it rims it.
    Add("frame",
        Paint(kFrame, 64, 64,
              [](Vec2 p) {
                // Fades from the vertical and the horizontal edges, combined so
                // that the corners round off without a mitre seam.
                auto fade = [](float d) {
                  float f = std::clamp(1.f - d / 30.f, 0.f, 1.f);
                  return f * f;
                };
                float fx = fade(std::min(p.x, 64 - p.x)), fy = fade(std::min(p.y, 64 - p.y));
                return Rgba8{1, 1, 1, 1 - (1 - fx) * (1 - fy)};
              }),
        Vec4(31));
  }
};

Store& TheStore() {
  static Store s;
  return s;
}

}  // namespace

const UiSprite* FindUiSprite(const std::string& name) {
  const std::string& n = name.empty() ? std::string("white") : name;
  for (auto& s : TheStore().sprites)
    if (s.name == n) return &s;
  return nullptr;
}

const std::vector<UiSprite>& UiSprites() { return TheStore().sprites; }

const UiTexture& UiSpriteTexture(const UiSprite& s) { return TheStore().textures.at(s.textureId); }
