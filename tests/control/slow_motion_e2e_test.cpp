// The real program, headless at 60 frames a second, in the first normal
// level: standing still slows time, walking brings it back, and the screen
// effects follow.
#include <gtest/gtest.h>

#include <cmath>

#include "support/program.h"

using nlohmann::json;

TEST(SlowMotionEndToEnd, TheTraceShowsTimeEasingDownAndBackWithTheScreen) {
  TempDir dir("slowmo");
  std::string data = "--data-dir '" + dir.path().string() + "'";
  ASSERT_EQ(program::Run(data + " --set-int level=3 --set-int tutotialCount=2").code, 0);
  auto script = dir.path() / "walk.txt";
  // Start, stand still for 300 frames, then walk (press low, push up) to the end.
  std::ofstream(script) << "400 ui playButton\n700 press 540 300\n702 move 540 700\n";
  auto trace = dir.path() / "trace.jsonl";
  auto run = program::Run("--headless --fps 60 --seed 1 --frames 800 " + data + " --input-script '" +
                          script.string() + "' --trace '" + trace.string() + "'");
  ASSERT_EQ(run.code, 0) << run.output;
  auto frames = program::ReadTrace(trace);
  ASSERT_EQ(frames.size(), 800u);

  std::size_t play = 0;
  while (play < frames.size() && frames[play]["status"] != "PLAY") ++play;
  ASSERT_LT(play + 200, frames.size()) << "the game never started";
  for (auto& f : frames)
    ASSERT_NEAR(f["fixedDelta"].get<double>(), 0.02 * f["timeScale"].get<double>(), 1e-6) << f["frame"];

  // Standing still: the first slowed frame, then the approach to 0.05.
  std::size_t slow = play;
  while (frames[slow]["timeScale"].get<double>() >= 1.0) ++slow;
  EXPECT_NEAR(frames[slow]["timeScale"].get<double>(), 0.76, 0.005);
  std::size_t near = slow;
  while (std::abs(frames[near]["timeScale"].get<double>() - 0.05) >= 0.01) ++near;
  EXPECT_NEAR(static_cast<double>(near - slow + 1), 136, 2) << "frames to get within 0.01 of 0.05";
  const json& still = frames[play + 280];
  EXPECT_NEAR(still["fov"].get<double>(), 46, 0.05);
  EXPECT_NEAR(still["vignette"].get<double>(), 0.3, 0.005);
  EXPECT_NEAR(still["aberration"].get<double>(), 0.3, 0.005);
  EXPECT_NEAR(still["frameAlpha"].get<double>(), 0.3, 0.01);

  // Walking again: the first frame of movement, then the way back to 1.
  std::size_t move = play + 280;
  while (frames[move]["timeScale"].get<double>() <= still["timeScale"].get<double>() + 1e-6) ++move;
  EXPECT_NEAR(frames[move]["timeScale"].get<double>(), 0.06, 0.025);
  std::size_t back = move;
  while (std::abs(frames[back]["timeScale"].get<double>() - 1) >= 0.01) ++back;
  EXPECT_NEAR(static_cast<double>(back - move + 1), 30, 2) << "frames to get within 0.01 of 1";
  const json& moving = frames.back();
  EXPECT_NEAR(moving["fov"].get<double>(), 50, 0.05);
  EXPECT_NEAR(moving["vignette"].get<double>(), 0, 0.005);
  EXPECT_NEAR(moving["aberration"].get<double>(), 0, 0.005);
  EXPECT_NEAR(moving["frameAlpha"].get<double>(), 0, 0.01);
}
