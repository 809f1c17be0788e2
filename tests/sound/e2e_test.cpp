// The game as a player hears it, end to end: the bot plays the two tutorials
// headless and the trace lists the sounds that started.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/program.h"
#include "support/temp_dir.h"

TEST(SoundE2e, TheTutorialsAreHeardShotByShot) {
  TempDir d("sound-e2e");
  auto trace = d.path() / "t.jsonl";
  auto r = program::Run("--headless --fps 60 --seed 1 --autoplay --levels 2 --data-dir " + (d.path() / "data").string() +
                        " --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.output;
  std::map<std::string, int> heard;
  int firstMusic = -1;
  for (auto& j : program::ReadTrace(trace)) {
    for (auto& s : j["sounds"]) {
      ++heard[s.get<std::string>()];
      if (s == "music_loop" && firstMusic < 0) firstMusic = j["frame"];
    }
  }
  EXPECT_EQ(heard["music_loop"], 1) << "one music from the menu on, through both levels";
  EXPECT_LE(firstMusic, 2);
  EXPECT_GE(heard["ui_tap"], 1) << "the play button";
  EXPECT_GE(heard["shot_player_pistol"], 1);
  EXPECT_EQ(heard["bullet_whoosh"], heard["shot_player_pistol"]) << "every bullet whooshes";
  EXPECT_GE(heard["armour_break"] + heard["body_hit"], 1) << "the dummy is hit";
  EXPECT_EQ(heard["clock_pickup"], 1) << "the second tutorial's clock";
  EXPECT_EQ(heard["win_stinger"], 2);
  EXPECT_EQ(heard["lose_stinger"], 0);
}
