// The real program on the shipped game, headless: the human profile repeats
// per seed; kills, headshots and the win fill the wallet by the scene's
// amounts; the focus upgrade bought on the menu charges its price, makes the
// stop into slow motion quicker, and is gone once the level is completed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/program.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

/// A store in `dir` that starts the game at the first normal level, plus `more` flags.
void StartAtFirstLevel(const TempDir& dir, const std::string& more = "") {
  auto r = program::Run("--data-dir '" + dir.path().string() + "' --set-int level=3 --set-int tutotialCount=2 " + more);
  ASSERT_EQ(r.code, 0) << r.output;
}

fs::path Play(const TempDir& dir, const std::string& args, const std::string& name = "t.jsonl") {
  fs::path trace = dir.path() / name;
  auto r = program::Run("--headless --fps 60 --data-dir '" + dir.path().string() + "' --trace '" + trace.string() +
                        "' " + args);
  EXPECT_EQ(r.code, 0) << r.output;
  return trace;
}

int Count(const json& frame, const char* event) {
  int n = 0;
  for (auto& e : frame["events"]) n += e == event;
  return n;
}

TEST(HumanProfile, PlaysTheSameTwicePerSeedAndNotAsTheExpertDoes) {
  std::string traces[3];
  // The first fight of the first level shows it (and keeps the test cheap).
  const char* runs[3] = {"--seed 4 --autoplay --autoplay-skill human --frames 360",
                         "--seed 4 --autoplay --autoplay-skill human --frames 360", "--seed 4 --autoplay --frames 360"};
  for (int i = 0; i < 3; ++i) {
    TempDir dir;
    StartAtFirstLevel(dir);
    traces[i] = ReadBytes(Play(dir, runs[i]));
    ASSERT_FALSE(traces[i].empty());
  }
  EXPECT_TRUE(traces[0] == traces[1]) << "the same seed, the same person";
  EXPECT_FALSE(traces[0] == traces[2]) << "a person is slower and less exact than the expert";
}

TEST(Coins, KillsHeadshotsAndTheWinPayTheScenesAmounts) {
  TempDir dir;
  StartAtFirstLevel(dir, "--set-float totalMoney=7");
  auto frames = program::ReadTrace(Play(dir, "--seed 1 --autoplay --levels 1"));
  int kills = 0, heads = 0, wins = 0;
  float last = 7, earnedAtWin = -1;
  for (auto& f : frames) {
    int k = Count(f, "coinsForKill"), h = Count(f, "coinsForHeadshot"), w = Count(f, "coinsForWin");
    if (f["money"].is_number()) {
      float now = f["money"].get<float>();
      EXPECT_FLOAT_EQ(now - last, 10.f * k + 18.f * h + 25.f * w) << "frame " << f["frame"];
      last = now;
    }
    if (w) earnedAtWin = f["earned"].get<float>();
    kills += k;
    heads += h;
    wins += w;
  }
  EXPECT_EQ(kills + heads, 2) << "the first level's two enemies";
  EXPECT_GE(heads, 1);
  EXPECT_EQ(wins, 1);
  EXPECT_FLOAT_EQ(earnedAtWin, 10.f * kills + 18.f * heads + 25.f) << "what the result panel shows";
  auto settings = program::Run("--data-dir '" + dir.path().string() + "' --print-settings");
  ASSERT_EQ(settings.code, 0) << settings.output;
  EXPECT_FLOAT_EQ(json::parse(settings.output)["totalMoney"]["value"].get<float>(), last) << "kept in the store";
}

/// Frames from the first one in play until the time scale is below `scale`.
int FramesUntilSlow(const std::vector<json>& frames, float scale) {
  long start = -1;
  for (auto& f : frames) {
    if (f["status"] != "PLAY") continue;
    long frame = f["frame"].get<long>();
    if (start < 0) start = frame;
    if (f["timeScale"].get<float>() < scale) return static_cast<int>(frame - start);
  }
  return -1;
}

TEST(FocusUpgrade, BuyingItOnTheMenuChargesItsPriceAndSlowsTimeSooner) {
  std::vector<json> runs[2];
  for (int bought = 0; bought < 2; ++bought) {
    TempDir dir;
    StartAtFirstLevel(dir, "--set-float totalMoney=150");
    fs::path script = dir.path() / "menu.txt";
    std::ofstream(script) << (bought ? "400 ui upgradeButton\n" : "") << "460 ui playButton\n";
    runs[bought] = program::ReadTrace(Play(dir, "--seed 1 --frames 700 --input-script '" + script.string() + "'"));
    ASSERT_FALSE(runs[bought].empty());
    auto& end = runs[bought].back();
    EXPECT_EQ(end["money"], bought ? 50 : 150);
    EXPECT_EQ(end["focusLevel"], bought ? 1 : 0);
    for (auto& f : runs[bought]) EXPECT_GE(f["timeScale"].get<float>(), 0.05f - 1e-6f) << "frame " << f["frame"];
  }
  int plain = FramesUntilSlow(runs[0], 0.1f), focused = FramesUntilSlow(runs[1], 0.1f);
  ASSERT_GT(plain, 0);
  ASSERT_GT(focused, 0);
  EXPECT_LT(focused, plain * 3 / 4) << "standing still slows time down markedly sooner";
}

TEST(FocusUpgrade, CompletingTheLevelTakesItAway) {
  TempDir dir;
  StartAtFirstLevel(dir, "--set-int focuslevel=2");
  auto frames = program::ReadTrace(Play(dir, "--seed 1 --autoplay --levels 1"));
  bool heldInPlay = false;
  for (auto& f : frames)
    if (f["level"] == 3 && f["status"] == "PLAY") heldInPlay |= f["focusLevel"] == 2;
  EXPECT_TRUE(heldInPlay) << "bought levels hold through the level";
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back()["level"], 4);
  EXPECT_EQ(frames.back()["focusLevel"], 0) << "the next level starts without it";
  auto settings = program::Run("--data-dir '" + dir.path().string() + "' --print-settings");
  ASSERT_EQ(settings.code, 0) << settings.output;
  EXPECT_EQ(json::parse(settings.output)["focuslevel"]["value"], 0);
}

}  // namespace
