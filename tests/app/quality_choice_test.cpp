// Which rendering tier a run draws at, from its flag, the stored setting,
// whether its frame time is fixed, and the renderer it finds.
#include "app/quality_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program.h"

namespace {

// The choice is tested in three stages. ChooseQuality turns the flag, the stored number and the
// fixed-frame-time switch into a QualityPolicy; StartTier then settles the tier once it is known
// whether the renderer is software; and the real program is run to see which tier its frames
// report. A policy with an empty forced tier leaves the decision to StartTier, which is how the
// first two stages connect.
constexpr auto kLow = QualityTier::Low;
constexpr auto kMedium = QualityTier::Medium;
constexpr auto kHigh = QualityTier::High;

// The flag wins, then a stored number that is a tier (0 low, 1 medium), then high if the frame
// time is fixed; otherwise forced stays empty. Adapting depends on the fixed frame time alone:
// flag high with stored 0 and a free frame time gives forced high, still adaptive.
TEST(QualityChoice, FlagThenStoredThenRenderer) {
  struct Case {
    const char* name;
    std::optional<QualityTier> flag;
    std::optional<long long> stored;
    bool fixedFrameTime;
    std::optional<QualityTier> forced;
    bool adaptive;
  } cases[] = {
      {"nothing asked: the renderer chooses, and adapts", {}, {}, false, {}, true},
      {"the flag", kMedium, {}, false, kMedium, true},
      {"the stored tier", {}, 0, false, kLow, true},
      {"the flag over the stored tier", kHigh, 0, false, kHigh, true},
      {"fixed frame time: high, never adapting", {}, {}, true, kHigh, false},
      {"fixed frame time keeps a stored tier", {}, 1, true, kMedium, false},
      {"fixed frame time keeps the flag", kLow, 2, true, kLow, false},
      {"a stored value that is no tier is ignored", {}, 7, false, {}, true},
      {"...and under a fixed frame time gives high", {}, -1, true, kHigh, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QualityPolicy p = ChooseQuality(c.flag, c.stored, c.fixedFrameTime);
    EXPECT_EQ(p.forced, c.forced);
    EXPECT_EQ(p.adaptive, c.adaptive);
  }
  std::string warning;
  ChooseQuality({}, 7, false, &warning);
  EXPECT_NE(warning.find("renderQuality 7"), std::string::npos) << warning;
  // Without clearing, the text from the 7 would still be there and the check for silence on a
  // valid 2 would fail.
  warning.clear();
  ChooseQuality({}, 2, false, &warning);
  EXPECT_EQ(warning, "");
}

// The match has to ignore case and position, since "Gallium 0.4 on LLVMPIPE" counts as software.
// An empty name counts as hardware and so starts at medium.
TEST(QualityChoice, SoftwareRenderersStartLowOthersMedium) {
  struct Case {
    const char* glRenderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Gallium 0.4 on LLVMPIPE", true},
      {"Mali-G78", false},
      {"Adreno (TM) 650", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.glRenderer);
    EXPECT_EQ(IsSoftwareRenderer(c.glRenderer), c.software);
    QualityPolicy automatic;
    EXPECT_EQ(automatic.StartTier(c.software), c.software ? kLow : kMedium);
    // The braces fill the policy's first member, the forced tier, which must win even on a
    // software renderer.
    QualityPolicy forced{kHigh};
    EXPECT_EQ(forced.StartTier(c.software), kHigh);
  }
}

// The real program on the offscreen driver: the tier each frame was drawn
// at, as --frame-times reports it. The frames are a screenshot run's few.
TEST(QualityChoice, TheProgramDrawsAtTheTierItWasGiven) {
  TempDir dir("quality");
  const std::string data = (dir / "data").string();
  struct Case {
    const char* name;
    const char* stored;  // --set-int value, or none
    const char* flags;
    const char* tier;
  } cases[] = {
      {"fixed frame time, nothing asked", nullptr, "", "high"},
      {"the stored tier", "renderQuality=0", "", "low"},
      {"the flag over the stored tier", "renderQuality=0", "--quality medium", "medium"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored settings outlive a run, so without this a tier set by one case would reach the next.
    std::filesystem::remove_all(data);
    if (c.stored) {
      ASSERT_EQ(program::Run("--data-dir " + data + " --set-int " + c.stored).code, 0);
    }
    const auto times = dir / "times.txt";
    // --fps 60 fixes the frame time, which is why the case that asks for nothing expects high
    // whatever the renderer is. The screenshot is taken at frame 3, the last one.
    program::Result r = program::Run("--headless --fps 60 --frames 3 --data-dir " + data + " --screenshot " +
                                     (dir / "s.png").string() + " --screenshot-frame 3 --frame-times " +
                                     times.string() + " " + c.flags);
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(times);
    int lines = 0;
    // Each line holds a time, a tier and a scale, and lines goes up only after all three are read.
    // The scale is compared as text, so its two decimals matter.
    for (std::string ms, tier, scale; in >> ms >> tier >> scale; ++lines) {
      EXPECT_EQ(tier, c.tier);
      EXPECT_EQ(scale, "1.00");
    }
    // An empty file would skip the loop and its checks, so the count is what proves that three
    // frames were reported.
    EXPECT_EQ(lines, 3);
  }
  program::Result bad = program::Run("--headless --frames 1 --quality ultra --data-dir " + data);
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("--quality ultra: expected low, medium or high"), std::string::npos) << bad.output;
}

}  // namespace
