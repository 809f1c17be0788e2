// The real program, headless: the first tutorial level played by hand from
// an input script (walk to the gun, shoot the dummy) is won.
#include <gtest/gtest.h>

#include "support/program.h"

TEST(FirstTutorialByHand, WalkingToTheGunAndShootingTheDummyWins) {
  TempDir dir("first-tutorial");
  auto trace = dir.path() / "trace.jsonl";
  std::string script = std::string(STILLSHOT_TEST_DIR) + "/tutorial/scripts/first_level.txt";
  auto run = program::Run("--headless --fps 60 --seed 1 --frames 1200 --data-dir '" + dir.path().string() +
                          "' --input-script '" + script + "' --trace '" + trace.string() + "'");
  ASSERT_EQ(run.code, 0) << run.output;
  auto frames = program::ReadTrace(trace);
  bool armed = false, won = false;
  for (auto& f : frames) {
    if (f["status"] == "PLAY" || f["status"] == "SUCCESS") EXPECT_EQ(f["template"], "T1");
    // The player walked up to the gun before the dummy went down.
    const auto& pos = f["player"]["pos"];
    if (pos.is_array() && pos[2].get<float>() > 3.f) armed = true;
    if (f["status"] == "SUCCESS") {
      won = true;
      EXPECT_TRUE(armed);
      break;
    }
  }
  EXPECT_TRUE(won) << "the dummy never went down";
}
