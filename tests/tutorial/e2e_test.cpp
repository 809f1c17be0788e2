// The real program, headless, in the second tutorial level: standing still
// does not slow time until the clock is collected; walking into the clock
// collects it; standing still afterwards slows time down to a twentieth.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/program.h"
#include "tutorial_fixture.h"

namespace {

using nlohmann::json;

constexpr int kFrames = 900;
// The walk is expected between these frames: play must begin before 520, and the pickup must fall
// strictly between 520 and 580.
constexpr int kPress = 520, kRelease = 580;

// Matches a whole log entry, so "Time" is not found inside a longer line. The frame is const, so
// its "log" key must exist.
bool Logged(const json& frame, const std::string& line) {
  for (auto& l : frame["log"])
    if (l == line) return true;
  return false;
}

TEST(TutorialEndToEnd, TheClockSwitchesSlowMotionOnInTheSecondTutorialLevel) {
  TempDir dir;
  std::string data = "--data-dir '" + dir.path().string() + "'";
  // This run stores the values in the data directory that the next run opens, so the game starts
  // at level 2 with one tutorial counted.
  ASSERT_EQ(program::Run(data + " --set-int level=2 --set-int tutotialCount=1").code, 0);
  auto trace = dir.path() / "trace.jsonl";
  auto script = std::filesystem::path(STILLSHOT_TEST_DIR) / "tutorial" / "scripts" / "clock_level.txt";
  ASSERT_EQ(program::Run("--headless --fps 60 --seed 1 " + data + " --input-script '" + script.string() +
                         "' --trace '" + trace.string() + "' --frames " + std::to_string(kFrames))
                .code,
            0);

  std::vector<json> frames = program::ReadTrace(trace);
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
  // Frame numbers start at 1 and the vector at 0, so at(520) reads frames[519]. The size check
  // above keeps every lookup up to kFrames in range.
  auto at = [&](int frame) -> const json& { return frames[static_cast<std::size_t>(frame - 1)]; };

  // Zero can stand for "never" because no frame has that number; collected and slowing below use
  // it the same way.
  int play = 0;
  for (auto& f : frames)
    if (f["status"] == "PLAY") {
      play = f["frame"].get<int>();
      break;
    }
  ASSERT_GT(play, 0) << "the tutorial loop button never started the game";
  ASSERT_LT(play, kPress);
  EXPECT_EQ(at(play)["level"], 2);
  EXPECT_EQ(at(play)["tutorialCount"], 1);
  EXPECT_EQ(at(play)["template"], "T2");

  int collected = 0, times = 0;
  for (auto& f : frames)
    if (Logged(f, "Time")) {
      ++times;
      if (!collected) collected = f["frame"].get<int>();
    }
  ASSERT_EQ(times, 1) << "the clock is collected once";
  EXPECT_GT(collected, kPress) << "collected by walking into it";
  EXPECT_LT(collected, kRelease);

  // The collecting frame is included, since the pickup alone must not slow time yet. ASSERT stops
  // at the first bad frame instead of reporting each one.
  for (int f = play; f <= collected; ++f)
    ASSERT_EQ(at(f)["timeScale"], 1.0) << "frame " << f << ": standing still before the clock keeps full speed";
  EXPECT_GT(at(kRelease)["player"]["pos"][2].get<double>(), at(kPress)["player"]["pos"][2].get<double>() + 2)
      << "the player walked forward";

  // Standing still from the release on: once slow motion is on, time only
  // eases down, and settles at a twentieth.
  int slowing = 0;
  for (int f = kRelease + 1; f <= kFrames && !slowing; ++f)
    if (at(f)["timeScale"].get<double>() < 1) slowing = f;
  ASSERT_GT(slowing, 0) << "time never slowed";
  // At 60 fps the 60 is the second until landing and the 30 is slack: a clock collected at frame
  // 550 must slow time by frame 640.
  EXPECT_LE(slowing, collected + 60 + 30) << "slow motion comes on when the clock lands, a second after it is collected";
  // Each frame is compared with the one before; equal values pass, so the scale may rest once it
  // has settled.
  for (int f = slowing + 1; f <= kFrames; ++f)
    ASSERT_LE(at(f)["timeScale"].get<double>(), at(f - 1)["timeScale"].get<double>()) << "frame " << f;
  double last = at(kFrames)["timeScale"].get<double>();
  EXPECT_LT(last, 0.06);
  // The small tolerance allows for rounding when the scale rests at 0.05.
  EXPECT_GE(last, 0.05 - 1e-6);
  EXPECT_EQ(at(kFrames)["status"], "PLAY") << "nothing ended the level meanwhile";
}

}  // namespace
