#pragma once
/// The procedural sprites of the interface, drawn once on the CPU.
#include <string>
#include <vector>

#include "core/math.h"

struct UiTexture;

struct UiSprite {
  std::string name;
  int textureId = 0;
  int width = 0, height = 0;
  /// Unstretched margins for sliced drawing, in sprite pixels: left, bottom,
  /// right, top.
  Vec4 border{0};
  /// Sliced, nothing shows between the borders (a screen rim): the middle
  /// patch is left out rather than blended, clear, over the whole screen.
  bool clearMiddle = false;
};

/// The sprite of this name ("" is white); none for an unknown name.
const UiSprite* FindUiSprite(const std::string& name);
/// Every sprite, for the texture list.
const std::vector<UiSprite>& UiSprites();
/// The texture behind a sprite.
const UiTexture& UiSpriteTexture(const UiSprite& s);
