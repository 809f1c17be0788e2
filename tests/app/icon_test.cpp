// The package's icons: a screenshot cut to its centre square, scaled, opaque.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <array>
#include <vector>

#include "app/icon.h"
#include "support/temp_dir.h"

TEST(Icon, KeepsTheCentreSquareOfAPortraitFrameScaledAndOpaque) {
  TempDir dir{"icon"};
  const auto file = dir / "shot.png";
  // A 10 x 30 portrait frame: a red top third, a green middle third with
  // see-through pixels (as a framebuffer's alpha can be), a blue bottom.
  const int w = 10, h = 30;
  std::vector<unsigned char> rgba(w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgba[(y * w + x) * 4];
      std::array<unsigned char, 4> c = y < 10 ? std::array<unsigned char, 4>{255, 0, 0, 255}
                                       : y < 20 ? std::array<unsigned char, 4>{0, 255, 0, 40}
                                                : std::array<unsigned char, 4>{0, 0, 255, 255};
      std::copy(c.begin(), c.end(), p);
    }
  ASSERT_TRUE(stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4));

  ASSERT_EQ(CropToIcon(file, 32), "");
  int iw = 0, ih = 0, n = 0;
  unsigned char* icon = stbi_load(file.c_str(), &iw, &ih, &n, 4);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(iw, 32);
  EXPECT_EQ(ih, 32);
  int notGreen = 0, seeThrough = 0;
  for (int i = 0; i < iw * ih; ++i) {
    const unsigned char* p = icon + i * 4;
    notGreen += p[0] > 8 || p[1] < 200 || p[2] > 8;
    seeThrough += p[3] != 255;
  }
  stbi_image_free(icon);
  EXPECT_EQ(notGreen, 0) << "the icon holds more than the middle square";
  EXPECT_EQ(seeThrough, 0);

  EXPECT_NE(CropToIcon(dir / "missing.png", 32).find("missing.png"), std::string::npos);
}
