#pragma once
// Reading back and measuring pictures in the renderer's tests.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

/// A file name of the running test in a directory of this test program
/// alone, removed when the program ends.
inline std::string TempFile(const std::string& name) {
  static TempDir dir("render");
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  // Parameterised tests' names hold slashes.
  for (char& c : test)
    if (c == '/') c = '_';
  return (dir / (test + "_" + name)).string();
}

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom

  static Picture Load(const std::string& file) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &n, 3);
    if (!data) return {};
    p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
  }
  bool Empty() const { return rgb.empty(); }
  const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
  static float Luma(const std::uint8_t* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

  /// Mean brightness of a square of side `size` whose top-left is (x, y).
  float MeanLuma(int x, int y, int size) const {
    double sum = 0;
    for (int j = y; j < y + size; ++j)
      for (int i = x; i < x + size; ++i) sum += Luma(At(i, j));
    return static_cast<float>(sum / (size * size));
  }
  /// Mean brightness of the four corner squares.
  float CornerLuma(int size) const {
    return 0.25f * (MeanLuma(0, 0, size) + MeanLuma(width - size, 0, size) + MeanLuma(0, height - size, size) +
                    MeanLuma(width - size, height - size, size));
  }
  float LumaSpread() const {
    double sum = 0, sq = 0;
    std::size_t n = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < n; ++i) {
      double l = Luma(&rgb[i * 3]);
      sum += l;
      sq += l * l;
    }
    double mean = sum / n;
    return static_cast<float>(std::sqrt(std::max(0.0, sq / n - mean * mean)));
  }
  /// Number of distinct colours at 5 bits a channel.
  std::size_t Colours() const {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
      seen.insert((rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | (rgb[i + 2] >> 3));
    return seen.size();
  }
  template <class Pred>
  int Count(Pred pred) const {
    int n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
      if (pred(rgb[i], rgb[i + 1], rgb[i + 2])) ++n;
    return n;
  }
  /// Sum of absolute channel differences over a square region.
  static double Difference(const Picture& a, const Picture& b, int x, int y, int size) {
    double d = 0;
    for (int j = y; j < y + size; ++j)
      for (int i = x; i < x + size; ++i)
        for (int c = 0; c < 3; ++c) d += std::abs(int(a.At(i, j)[c]) - int(b.At(i, j)[c]));
    return d;
  }
};
