#pragma once
/// Text on the interface: DejaVu Sans (regular and bold) through stb_truetype,
/// glyphs baked on demand at the exact pixel size asked into one alpha atlas.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"

struct UiTexture;

/// How lines sit in their box.
enum class UiHAlign { Left, Center, Right };
enum class UiVAlign { Top, Middle, Bottom };

struct UiTextStyle {
  float size = 48;  ///< em size in reference pixels
  bool bold = false;
  UiHAlign hAlign = UiHAlign::Center;
  UiVAlign vAlign = UiVAlign::Middle;
  bool wrap = true;  ///< break lines at spaces to stay within the box's width
  float lineSpacing = 1;
};

/// One glyph's quad in the box's frame; texture coordinates into the atlas.
struct UiGlyphQuad {
  Vec2 min, max;
  Vec2 uvMin, uvMax;
};

class UiFont {
 public:
  static UiFont& Get();

  /// Whether a face was found (otherwise text draws nothing and a warning was
  /// logged once). A damaged face is replaced by the other of the pair.
  /// The pair is DejaVuSans.ttf and DejaVuSans-Bold.ttf in the system's
  /// DejaVu folder, or in the folder the environment variable
  /// STILLSHOT_FONT_DIR names (for tests that hand the game other files).
  bool Loaded() const;
  /// Why no face could be used although font files are there (one line a
  /// file); empty when text draws or when there are no font files at all.
  const std::string& Problem() const;

  /// Lays `utf8` out in the box [boxMin, boxMax]; appends one quad per
  /// visible glyph. Lines may overflow the box vertically; a word longer
  /// than the box's width overflows it horizontally.
  void Layout(const std::string& utf8, const UiTextStyle& style, Vec2 boxMin, Vec2 boxMax,
              std::vector<UiGlyphQuad>& out);
  /// Width of the widest line and height of all lines, without wrapping
  /// unless `wrapWidth` > 0.
  Vec2 Measure(const std::string& utf8, const UiTextStyle& style, float wrapWidth = 0);

  /// The atlas texture (alpha only).
  const UiTexture& Atlas();
  /// Increases whenever glyphs already handed out moved in the atlas (it
  /// was cleared because it was full): quads laid out before are stale.
  std::uint64_t Generation() const;

  UiFont(const UiFont&) = delete;
  UiFont& operator=(const UiFont&) = delete;
  ~UiFont();

 private:
  UiFont();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(const std::string& s);
