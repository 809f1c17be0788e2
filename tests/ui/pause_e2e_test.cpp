// The real program, headless, driven by an input script: Escape pauses play
// and the trace says so on every paused frame; Resume carries on; Escape on
// the start screen and Quit end the run as a close does.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

using nlohmann::json;

std::string Common(const TempDir& dir) { return "--headless --fps 60 --seed 1 --data-dir '" + dir.path().string() + "'"; }

TEST(PauseEndToEnd, EscapeFreezesGameTimeInTheTraceUntilResume) {
  TempDir dir{"pause-e2e"};
  ASSERT_EQ(program::Run(Common(dir) + " --set-int level=3 --set-int tutotialCount=2").code, 0);
  auto script = dir.path() / "pause.txt";
  auto trace = dir.path() / "trace.jsonl";
  std::ofstream(script) << "400 ui playButton\n460 key Escape\n560 ui resumeButton\n";
  auto r = program::Run(Common(dir) + " --input-script '" + script.string() + "' --trace '" + trace.string() +
                        "' --frames 620");
  ASSERT_EQ(r.code, 0) << r.output;
  std::vector<json> frames = program::ReadTrace(trace);
  ASSERT_EQ(frames.size(), 620u);
  auto at = [&](int frame) -> const json& { return frames[static_cast<std::size_t>(frame - 1)]; };

  EXPECT_FALSE(at(459)["paused"]);
  ASSERT_TRUE(at(460)["paused"]) << "the key acts on its frame";
  // The resume tap lifts on frame 561; that frame's click ends the pause.
  for (int f = 461; f <= 560; ++f) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(at(f)["paused"]);
    EXPECT_EQ(at(f)["dt"], 0) << "no game time passes";
    EXPECT_EQ(at(f)["timeScale"], at(460)["timeScale"]) << "the scale is left as it was";
    EXPECT_EQ(at(f)["player"], at(461)["player"]);
    EXPECT_EQ(at(f)["enemies"], at(461)["enemies"]);
    EXPECT_GT(at(f)["realTime"].get<double>(), at(f - 1)["realTime"].get<double>()) << "real time goes on";
    EXPECT_EQ(at(f)["status"], "PLAY");
  }
  EXPECT_FALSE(at(562)["paused"]);
  EXPECT_GT(at(570)["dt"].get<double>(), 0);
  EXPECT_EQ(at(620)["status"], "PLAY");
}

TEST(PauseEndToEnd, QuittingFromTheStartScreenEndsTheRunWithZero) {
  TempDir dir{"quit-e2e"};
  auto script = dir.path() / "quit.txt";
  auto trace = dir.path() / "trace.jsonl";
  std::ofstream(script) << "400 key Escape\n420 ui quitButton\n";
  auto r = program::Run(Common(dir) + " --input-script '" + script.string() + "' --trace '" + trace.string() +
                        "' --frames 2000");
  ASSERT_EQ(r.code, 0) << r.output;
  auto frames = program::ReadTrace(trace);
  EXPECT_EQ(frames.size(), 421u) << "the run ends on the frame Quit is clicked";
  EXPECT_EQ(frames.back()["status"], "MENU");
  EXPECT_FALSE(frames.back()["paused"]);
}

}  // namespace
