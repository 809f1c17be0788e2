// A damaged font file is caught before stb_truetype reads it; the real faces pass.
#include "platform/ui/font_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> ReadFont(const std::string& name) {
  std::ifstream in(std::string(STILLSHOT_FONT_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontCheck, TheShippedFacesPass) {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    auto data = ReadFont(name);
    ASSERT_FALSE(data.empty()) << name;
    EXPECT_EQ(FontDataProblem(data.data(), data.size()), "") << name;
  }
}

TEST(FontCheck, EveryTruncationIsCaught) {
  auto data = ReadFont("DejaVuSans.ttf");
  ASSERT_GT(data.size(), 100000u);
  // Cuts inside the header, the directory and all along the tables.
  std::vector<std::size_t> cuts = {0, 1, 11, 12, 40, 200, 500, data.size() - 1};
  for (std::size_t at = 1024; at < data.size(); at += 7919) cuts.push_back(at);
  for (std::size_t cut : cuts) EXPECT_NE(FontDataProblem(data.data(), cut), "") << "cut at " << cut;
}

TEST(FontCheck, RandomBytesAndAForgedDirectoryAreCaught) {
  std::mt19937 rng(7);
  std::vector<unsigned char> noise(50000);
  for (auto& b : noise) b = static_cast<unsigned char>(rng());
  EXPECT_NE(FontDataProblem(noise.data(), noise.size()), "");
  // A true signature before the noise: the directory's offsets point anywhere.
  for (int i = 0; i < 50; ++i) {
    for (auto& b : noise) b = static_cast<unsigned char>(rng());
    noise[0] = 0, noise[1] = 1, noise[2] = 0, noise[3] = 0;
    EXPECT_NE(FontDataProblem(noise.data(), noise.size()), "") << "round " << i;
  }
}

}  // namespace
