// The shader cache's file read back, and every way a damaged one must read
// as no cache at all rather than as programs.
#include "platform/render/gl/program_binary_file.h"

#include <gtest/gtest.h>

#include <random>

namespace {

namespace pbf = program_binary_file;

pbf::Contents Sample() {
  pbf::Contents c;
  c.driver = "Mesa\nllvmpipe\nOpenGL ES 3.2";
  c.entries.push_back({0x1122334455667788ull, 0x8741, {1, 2, 3, 4, 5, 6, 7}});
  c.entries.push_back({42, 7, std::vector<std::uint8_t>(300, 0xab)});
  return c;
}

TEST(ProgramBinaryFile, ReadsBackWhatWasWritten) {
  auto read = pbf::Read(pbf::Write(Sample()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->driver, Sample().driver);
  ASSERT_EQ(read->entries.size(), 2u);
  EXPECT_EQ(read->entries[0].key, 0x1122334455667788ull);
  EXPECT_EQ(read->entries[0].format, 0x8741u);
  EXPECT_EQ(read->entries[0].bytes, Sample().entries[0].bytes);
  EXPECT_EQ(read->entries[1].bytes, Sample().entries[1].bytes);

  auto empty = pbf::Read(pbf::Write({}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->entries.empty());
}

TEST(ProgramBinaryFile, DamagedFilesReadAsNothing) {
  const auto good = pbf::Write(Sample());
  // Cut short at every length, as a crash or a full disk would leave it.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(pbf::Read({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)})) << "cut at " << n;
  // One byte changed anywhere.
  for (std::size_t i = 0; i < good.size(); ++i) {
    auto bad = good;
    bad[i] ^= 0x20;
    EXPECT_FALSE(pbf::Read(bad)) << "byte " << i;
  }
  auto padded = good;
  padded.push_back(0);
  EXPECT_FALSE(pbf::Read(padded));

  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    std::vector<std::uint8_t> noise(rng() % 512);
    for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
    EXPECT_FALSE(pbf::Read(noise));
  }
}

// Lengths that lie, under a check that was made to match them: the reader
// must stop at the end of the bytes, not believe the count.
TEST(ProgramBinaryFile, LyingLengthsUnderAGoodCheckReadAsNothing) {
  auto withCheck = [](std::vector<std::uint8_t> body) {
    const std::uint64_t h = pbf::Hash({reinterpret_cast<const char*>(body.data()), body.size()});
    for (int i = 0; i < 8; ++i) body.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
    return body;
  };
  auto body = pbf::Write(Sample());
  body.resize(body.size() - 8);
  const std::size_t countAt = 8 + 4 + Sample().driver.size();
  const std::size_t firstLengthAt = countAt + 4 + 8 + 4;

  auto hugeCount = body;
  hugeCount[countAt + 3] = 0x7f;
  EXPECT_FALSE(pbf::Read(withCheck(hugeCount)));
  auto longEntry = body;
  longEntry[firstLengthAt + 2] = 0x10;
  EXPECT_FALSE(pbf::Read(withCheck(longEntry)));
  auto longDriver = body;
  longDriver[8 + 3] = 0xff;
  EXPECT_FALSE(pbf::Read(withCheck(longDriver)));
  EXPECT_TRUE(pbf::Read(withCheck(body)));  // the helper itself makes a readable file
}

}  // namespace
