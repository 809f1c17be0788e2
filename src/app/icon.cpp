/*
 * Turns a picture file into a square icon in place: decode to RGBA, cut out the centre, scale,
 * make opaque, overwrite. A failed step returns its message at once; success returns an empty
 * string.
 */
#include "app/icon.h"

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <memory>
#include <vector>

std::string CropToIcon(const std::filesystem::path& file, int size) {
  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels(stbi_load(file.c_str(), &w, &h, &channels, 4), stbi_image_free);
  if (!pixels) return file.string() + ": cannot read the picture (" + stbi_failure_reason() + ")";
  const int side = std::min(w, h);
  // A 1920x1080 picture gives side 1080, x0 420 and y0 0.
  const int x0 = (w - side) / 2, y0 = (h - side) / 2;
  std::vector<unsigned char> icon(static_cast<size_t>(size) * size * 4);
  // This points into the full picture, so the resize needs the row stride w * 4, not side * 4.
  const unsigned char* corner = pixels.get() + (static_cast<size_t>(y0) * w + x0) * 4;
  if (!stbir_resize_uint8(corner, side, side, w * 4, icon.data(), size, size, size * 4, 4))
    return file.string() + ": cannot scale the picture";
  // The framebuffer's alpha is whatever blending left there; an icon with
  // holes in it shows the launcher through.
  for (size_t i = 3; i < icon.size(); i += 4) icon[i] = 255;
  if (!stbi_write_png(file.c_str(), size, size, 4, icon.data(), size * 4)) return file.string() + ": cannot write the icon";
  return "";
}
