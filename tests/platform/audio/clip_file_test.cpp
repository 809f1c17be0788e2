#include "platform/audio/clip_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

// A kept clip is handed back only whole and under the key it was kept with:
// every other file reads as none, so the sound is rendered again.
TEST(ClipFile, AKeptClipReadsBackOnlyWholeAndUnderItsOwnKey) {
  TempDir d("clip-file");
  const fs::path f = d / "tap.clip";
  std::vector<std::int16_t> samples(5000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 37 - 20000);
  const auto key = clip_file::Key(R"({"layers": [{}]})");
  ASSERT_TRUE(clip_file::Write(f, key, samples));
  EXPECT_EQ(clip_file::Read(f, key), samples);
  EXPECT_TRUE(d.Matching("tap.clip.tmp").empty()) << "no temporary file is left";
  EXPECT_FALSE(clip_file::Read(f, clip_file::Key(R"({"layers": [{"freq": 300}]})"))) << "another description's";

  const std::string whole = ReadBytes(f);
  std::string sample = whole, magic = whole, count = whole;
  sample[whole.size() - 7] ^= 0x10;
  magic[0] ^= 0x20;
  count[16] ^= 0x01;  // the sample count: one more or one fewer than the file holds
  struct Case {
    const char* what;
    std::string bytes;
  };
  for (const Case& c : {Case{"cut short by a byte", whole.substr(0, whole.size() - 1)}, Case{"the header alone", whole.substr(0, 32)},
                        Case{"a byte longer", whole + "x"}, Case{"a sample changed", sample}, Case{"another format", magic},
                        Case{"its count changed", count}, Case{"empty", ""}}) {
    SCOPED_TRACE(c.what);
    WriteBytes(f, c.bytes);
    EXPECT_FALSE(clip_file::Read(f, key));
  }
  fs::remove(f);
  EXPECT_FALSE(clip_file::Read(f, key)) << "missing";
}
