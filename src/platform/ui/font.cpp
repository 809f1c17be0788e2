/*
 * Turns UTF-8 text into glyph quads, baking each glyph into one alpha atlas the first time its
 * face, pixel size and code point are asked for. Measure and Layout both shape the text and then
 * break it into lines, so with the same style and width they agree on the breaks. Shaping is the
 * step that bakes, and it may grow the atlas or start it over; texture coordinates are therefore
 * computed only after it. A changed generation tells callers that quads laid out earlier no longer
 * match. Without a usable face, text measures zero and lays out nothing.
 */
#include "platform/ui/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "platform/engine/file_read.h"
#include "platform/engine/log.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/font_check.h"

#ifndef STILLSHOT_FONT_DIR
#define STILLSHOT_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

std::vector<std::uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes, or -1 for a byte that
    // cannot start a sequence. For 0xC3 0xA9 that is 1: the lead keeps its low five bits, 3, and
    // the next byte adds 0x29, giving (3 << 6) | 0x29 = 0xE9.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // The second test catches a sequence cut off by the end of the text, before the loop below
    // could read past it.
    if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

namespace {

// The atlas is square and doubles from here: 1024, 2048, then 4096.
constexpr int kAtlasStart = 1024;
constexpr int kAtlasMax = 4096;
// Blank pixels between glyphs, so that filtered sampling at an edge does not pick up a neighbour.
constexpr int kPad = 1;

struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
  int ascent = 0, descent = 0, lineGap = 0;

  /// Empty when the face is ready; otherwise why not ("cannot open" for a
  /// file that is not there).
  std::string Load(const std::string& file) {
    std::string bytes;
    try {
      bytes = file_read::Read(file, file_read::kFontLimit, file);
    } catch (const FileReadError& e) {
      return e.what();
    }
    data.assign(bytes.begin(), bytes.end());
    std::string problem = FontDataProblem(data.data(), data.size());
    if (!problem.empty()) return file + ": not a usable font: " + problem;
    if (!Open()) return file + ": not a usable font";
    return "";
  }

  /// stb keeps a pointer into `data`: a copied face opens again on its own copy.
  bool Open() {
    ok = !data.empty() && stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    if (ok) stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    return ok;
  }
};

struct Glyph {
  int x = 0, y = 0, w = 0, h = 0;  // atlas pixels; w == 0 for blank glyphs
  int x0 = 0, y0 = 0;              // bitmap offset from the pen, y down
  float advance = 0;
};

}  // namespace

struct UiFont::Impl {
  Face faces[2];
  bool loaded = false;
  std::string problem;
  UiTexture atlas;
  std::uint64_t generation = 1;
  // By face, pixel size and code point; records stay put as the map grows.
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  // Glyphs are packed in rows: the next free column, the top of the current row and the height of
  // its tallest glyph so far.
  int shelfX = 0, shelfY = 0, shelfH = 0;
  // Counts only the times the atlas was emptied, while generation also counts growth. Growth
  // leaves glyph records alone, so this is the count that tells whether pointers to them still
  // hold.
  std::uint64_t resetCount = 0;

  Impl() {
    atlas.id = ui_sprite::kFontAtlas;
    atlas.alphaOnly = true;
    Reset(kAtlasStart);
    // The environment may point at another copy of the pair (tests give
    // damaged ones); otherwise the system's.
    const char* env = std::getenv("STILLSHOT_FONT_DIR");
    // A variable that is set but empty counts as unset.
    std::string dir = env && *env ? env : STILLSHOT_FONT_DIR;
    const std::string files[2] = {dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf"};
    std::string why[2];
    for (int i = 0; i < 2; ++i) why[i] = faces[i].Load(files[i]);
    // Either face stands in for the other.
    for (int i = 0; i < 2; ++i) {
      int other = 1 - i;
      if (faces[i].ok || !faces[other].ok) continue;
      faces[i] = faces[other];
      faces[i].Open();
      Log::Warning("ui: " + why[i] + "; " + files[other] + " stands in for it");
    }
    // After the substitution above, face 0 is usable exactly when at least one of the two files
    // loaded.
    loaded = faces[0].ok;
    if (loaded) return;
    bool anyFile = false;
    for (const auto& f : files) anyFile = anyFile || std::filesystem::exists(f);
    if (!anyFile) {
      Log::Warning("ui: font not found in " + dir + "; text will not show");
      return;
    }
    // Set only when a font file exists but neither face is usable; missing files give just the
    // warning above.
    problem = why[0] + "\n" + why[1];
  }

  // Invalidates every Glyph pointer and every quad already laid out. It does not touch generation,
  // so a caller that empties an atlas in use has to advance that itself.
  void Reset(int size) {
    atlas.width = atlas.height = size;
    atlas.pixels.assign(static_cast<std::size_t>(size) * size, 0);
    atlas.version++;
    glyphs.clear();
    resetCount++;
    shelfX = shelfY = shelfH = 0;
  }

  // Grows the atlas keeping every glyph where it is (their pixel rectangles
  // stay valid; only normalised coordinates change, and those are computed
  // at layout time).
  bool Grow() {
    int size = atlas.width * 2;
    if (size > kAtlasMax) return false;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size, 0);
    // Copied row by row because the row length changes; one block copy would shear the image.
    for (int y = 0; y < atlas.height; ++y)
      std::copy_n(&atlas.pixels[static_cast<std::size_t>(y) * atlas.width], atlas.width,
                  &px[static_cast<std::size_t>(y) * size]);
    atlas.pixels = std::move(px);
    atlas.width = atlas.height = size;
    atlas.version++;
    generation++;
    return true;
  }

  // Finds room for a w x h bitmap, opening a new row when the current one is too short. In an
  // empty atlas a 10 x 12 glyph lands at (1, 1) and moves shelfX to 11, so the next one starts at
  // x = 12 with one blank column between. On false, x and y are left unset, and the row may
  // already have advanced; a retry after Grow carries on from there.
  bool Place(int w, int h, int& x, int& y) {
    if (shelfX + w + kPad > atlas.width) {
      shelfY += shelfH + kPad;
      shelfX = 0;
      shelfH = 0;
    }
    if (shelfY + h + kPad > atlas.height) return false;
    x = shelfX + kPad;
    y = shelfY + kPad;
    shelfX += w + kPad;
    shelfH = std::max(shelfH, h + kPad);
    return true;
  }

  float Scale(int face, int px) const {
    return stbtt_ScaleForMappingEmToPixels(&faces[face].info, static_cast<float>(px));
  }

  const Glyph& Get(int face, int px, std::uint32_t cp) {
    // Code point in the low 32 bits, pixel size from bit 32, face from bit 48. PixelSize caps the
    // size at 512, so it cannot spill into the face bits.
    std::uint64_t key = (static_cast<std::uint64_t>(face) << 48) | (static_cast<std::uint64_t>(px) << 32) | cp;
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    const stbtt_fontinfo& info = faces[face].info;
    int codepoint = static_cast<int>(cp);
    // A character the face lacks is drawn as U+FFFD but cached under its own key, so the
    // substitution is worked out once.
    if (cp != ' ' && stbtt_FindGlyphIndex(&info, codepoint) == 0) codepoint = 0xFFFD;
    float scale = Scale(face, px);
    Glyph g;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, codepoint, &adv, &lsb);
    g.advance = adv * scale;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // Blank glyphs such as the space take no atlas room; they keep w == 0 and are cached for their
    // advance alone.
    if (w > 0 && h > 0) {
      int x, y;
      bool placed = Place(w, h, x, y);
      while (!placed && Grow()) placed = Place(w, h, x, y);
      if (!placed) {
        // Full at the largest size: start over. Quads already laid out this
        // frame are stale; the generation tells the draw list to redo them.
        Reset(kAtlasMax);
        generation++;
        placed = Place(w, h, x, y);
      }
      if (placed) {
        // Renders straight into the atlas: the pointer is the glyph's top-left pixel and the atlas
        // width is the row stride. Both must be read after placing, since Grow and Reset replace
        // the pixels.
        stbtt_MakeCodepointBitmap(&info, &atlas.pixels[static_cast<std::size_t>(y) * atlas.width + x], w, h,
                                  atlas.width, scale, scale, codepoint);
        atlas.version++;
        g.x = x;
        g.y = y;
        g.w = w;
        g.h = h;
        g.x0 = x0;
        g.y0 = y0;
      }
    }
    return glyphs.emplace(key, g).first->second;
  }

  float Kern(int face, int px, std::uint32_t a, std::uint32_t b) {
    // stb gives kerning in unscaled font units, hence the same scale as for the advances.
    return stbtt_GetCodepointKernAdvance(&faces[face].info, static_cast<int>(a), static_cast<int>(b)) * Scale(face, px);
  }

  // A text resolved to glyphs: x[i] is the pen position of glyph i from the
  // start (advances and kerning of everything before it).
  struct Shaped {
    std::vector<std::uint32_t> cps;
    std::vector<const Glyph*> glyphs;
    std::vector<float> x;
    // Width of [b, e): kerning before b cancels out.
    float Width(std::size_t b, std::size_t e) const { return e > b ? x[e - 1] - x[b] + glyphs[e - 1]->advance : 0; }
  };

  Shaped Shape(const std::string& utf8, int face, int px) {
    Shaped s;
    s.cps = DecodeUtf8(utf8);
    // Baking may start the atlas over, which drops every glyph record: when
    // it does, resolve again so that no pointer outlives its record.
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::uint64_t resets = resetCount;
      s.glyphs.clear();
      for (auto cp : s.cps) s.glyphs.push_back(&Get(face, px, cp));
      // No reset during this pass, so every pointer gathered in it refers to a live record.
      if (resets == resetCount) break;
    }
    s.x.resize(s.cps.size());
    float pen = 0;
    for (std::size_t i = 0; i < s.cps.size(); ++i) {
      s.x[i] = pen;
      pen += s.glyphs[i]->advance;
      // Characters on either side of a line break are never drawn side by side, so they are not
      // kerned.
      if (i + 1 < s.cps.size() && s.cps[i] != '\n' && s.cps[i + 1] != '\n')
        pen += Kern(face, px, s.cps[i], s.cps[i + 1]);
    }
    return s;
  }

  struct Line {
    std::size_t begin, end;  // code point range, trailing spaces excluded
    float width;
  };

  // Splits at newlines first, then wraps each paragraph at spaces; a maxWidth of 0 or less turns
  // wrapping off. The result always holds at least one line, which the callers' lines.size() - 1
  // relies on.
  std::vector<Line> BreakLines(const Shaped& s, float maxWidth) {
    const auto& cps = s.cps;
    std::vector<Line> lines;
    auto push = [&](std::size_t b, std::size_t e) {
      while (e > b && cps[e - 1] == ' ') --e;
      lines.push_back({b, e, s.Width(b, e)});
    };
    std::size_t start = 0;
    for (;;) {
      std::size_t nl = start;
      while (nl < cps.size() && cps[nl] != '\n') ++nl;
      // Paragraph [start, nl): greedy word wrap at spaces.
      std::size_t lineStart = start;
      if (maxWidth > 0) {
        std::size_t lastBreak = std::string::npos;
        for (std::size_t i = start; i < nl; ++i) {
          if (cps[i] == ' ') {
            lastBreak = i;
            continue;
          }
          // A word with no space before it on its line is never split, so one wider than the box
          // sticks out. The small margin keeps rounding error from wrapping a text that fits
          // exactly.
          if (s.Width(lineStart, i + 1) > maxWidth + 0.01f && lastBreak != std::string::npos) {
            // With room for five equal characters, "aa bb cc" overflows at index 6; the last space
            // is at 5, so [0, 5) becomes a line and the next starts at 6.
            push(lineStart, lastBreak);
            lineStart = lastBreak + 1;
            while (lineStart < nl && cps[lineStart] == ' ') ++lineStart;
            // The old break lies before the new line and must not be used again.
            lastBreak = std::string::npos;
          }
        }
      }
      // Also runs for an empty paragraph, so blank lines keep their height; "a\n" gives two lines,
      // the second one empty.
      push(lineStart, nl);
      if (nl >= cps.size()) break;
      start = nl + 1;
    }
    return lines;
  }
};

UiFont& UiFont::Get() {
  static UiFont font;
  return font;
}

UiFont::UiFont() : impl_(std::make_unique<Impl>()) {}
UiFont::~UiFont() = default;

bool UiFont::Loaded() const { return impl_->loaded; }
const std::string& UiFont::Problem() const { return impl_->problem; }
const UiTexture& UiFont::Atlas() { return impl_->atlas; }
std::uint64_t UiFont::Generation() const { return impl_->generation; }

namespace {
// Glyphs are baked at whole sizes: 23.6 becomes 24, and 0 is raised to 1.
int PixelSize(float size) { return std::clamp(static_cast<int>(std::lround(size)), 1, 512); }
}  // namespace

Vec2 UiFont::Measure(const std::string& utf8, const UiTextStyle& style, float wrapWidth) {
  if (!impl_->loaded || utf8.empty()) return Vec2(0);
  Impl& m = *impl_;
  int face = style.bold ? 1 : 0, px = PixelSize(style.size);
  auto shaped = m.Shape(utf8, face, px);
  auto lines = m.BreakLines(shaped, wrapWidth);
  float scale = m.Scale(face, px);
  const Face& f = m.faces[face];
  // stb gives descent as a negative number below the baseline, so subtracting it adds to the
  // height.
  float lineHeight = (f.ascent - f.descent + f.lineGap) * scale * style.lineSpacing;
  float w = 0;
  for (auto& l : lines) w = std::max(w, l.width);
  float h = (f.ascent - f.descent) * scale + lineHeight * static_cast<float>(lines.size() - 1);
  return {w, h};
}

void UiFont::Layout(const std::string& utf8, const UiTextStyle& style, Vec2 boxMin, Vec2 boxMax,
                    std::vector<UiGlyphQuad>& out) {
  if (!impl_->loaded || utf8.empty()) return;
  Impl& m = *impl_;
  int face = style.bold ? 1 : 0, px = PixelSize(style.size);
  auto shaped = m.Shape(utf8, face, px);
  auto lines = m.BreakLines(shaped, style.wrap ? boxMax.x - boxMin.x : 0);
  float scale = m.Scale(face, px);
  const Face& f = m.faces[face];
  float ascent = f.ascent * scale, descent = f.descent * scale;
  float lineHeight = (f.ascent - f.descent + f.lineGap) * scale * style.lineSpacing;
  float blockH = (ascent - descent) + lineHeight * static_cast<float>(lines.size() - 1);
  // Y points up, so the block hangs down from its top edge. Centred in a box from 0 to 100, a
  // block 40 high has its top at 50 + 20 = 70.
  float top = style.vAlign == UiVAlign::Top      ? boxMax.y
              : style.vAlign == UiVAlign::Bottom ? boxMin.y + blockH
                                                 : (boxMin.y + boxMax.y) * 0.5f + blockH * 0.5f;
  // Read only after Shape, which may have grown the atlas. The atlas is square, so one factor
  // serves both axes.
  float inv = 1.f / static_cast<float>(m.atlas.width);
  // Glyph bitmaps sit on whole pixels of the baked size: snap the pen rows.
  float baseline = std::round(top - ascent);
  for (auto& line : lines) {
    float left = style.hAlign == UiHAlign::Left    ? boxMin.x
                 : style.hAlign == UiHAlign::Right ? boxMax.x - line.width
                                                   : (boxMin.x + boxMax.x) * 0.5f - line.width * 0.5f;
    left = std::round(left);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const Glyph& g = *shaped.glyphs[i];
      // Blanks need no quad; their advance is already part of the later pen positions.
      if (g.w <= 0) continue;
      float x = left + std::round(shaped.x[i] - shaped.x[line.begin]);
      UiGlyphQuad q;
      // Bitmap offsets run down from the baseline while the box runs up, so the signs flip. With
      // the baseline at 100, y0 = -12 and h = 14, the quad spans 98 to 112, two pixels of it below
      // the baseline.
      q.min = {x + g.x0, baseline - (g.y0 + g.h)};
      q.max = {x + g.x0 + g.w, baseline - g.y0};
      q.uvMin = {g.x * inv, g.y * inv};
      q.uvMax = {(g.x + g.w) * inv, (g.y + g.h) * inv};
      out.push_back(q);
    }
    // Rounding the step keeps every later baseline on a whole pixel too.
    baseline -= std::round(lineHeight);
  }
}
